// Where the keys go: to the program, whatever the pupil clicks or taps on the page (the
// picture, the border, the bar, a button, the keys on the screen) and in full screen. The keys
// are read from the page's hidden keyboard field, so that field keeps the focus: a press
// anywhere on the page leaves the focus where it is and gives it back to the field. A tap on
// the picture also brings up the device's own keyboard, which only a focus given during a
// tap does; a tap elsewhere leaves that keyboard as it is.
//   focusKeyboard()      the field takes the focus (after a button's action, at the start)
//   keepKeyboard()       from now on, a press anywhere on the page keeps the keys with it
//   toggleFullScreen()   the button and Alt+Enter: full screen with the picture, the keys on
//                        the screen and the field, or back
//   leaveFullScreen()    back from full screen, if the page is there
'use strict';

import {layout} from './picture.js';

const keyboard = document.getElementById('keyboard');
const stage = document.getElementById('stage');
const frame = document.getElementById('frame');
// Where a press may take the focus as it always does: the message area, whose text the user
// may select and copy.
const ownFocus = document.getElementById('messages');

export function focusKeyboard() { keyboard.focus({preventScroll: true}); }

// A device keyboard hidden by its user comes back only with a new focus.
function raiseDeviceKeyboard() {
  keyboard.blur();
  focusKeyboard();
}

export function keepKeyboard() {
  let touched = false;
  document.addEventListener('pointerdown', e => { touched = e.pointerType !== 'mouse'; }, true);
  // The focus moves at the mouse press (a tap's comes after it): keeping the press from doing
  // that keeps the focus in the field. A button still acts on its click, a label still opens
  // its file chooser.
  document.addEventListener('mousedown', e => {
    if (ownFocus.contains(e.target)) return;
    e.preventDefault();
    if (!touched) focusKeyboard();
  }, true);
  frame.addEventListener('click', () => { if (touched) raiseDeviceKeyboard(); });
}

export function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else stage.requestFullscreen().catch(() => {});
  focusKeyboard();
}

export function leaveFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
}

document.addEventListener('fullscreenchange', () => {
  focusKeyboard();
  setTimeout(layout, 0);
});
