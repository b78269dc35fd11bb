// The keys: what the pupil types into the page's hidden keyboard field, queued for the
// program, and how the program waits for them.
//   wait(ms)                  for the program: ms milliseconds, or until a key comes; -1 until a
//                             key comes, 0 only to let the page run
//   takeKey()                 for the program: the oldest key, or -1 when none waits
//   waiting(blocked, shown)   for the program: it waits for a key, blocked in getch or polling,
//                             with the canvas showing all it drew (shown) or not yet
//   ready()                   the program waits for a key with the screen shown: a key pressed
//                             now is read (the page's face for automation)
//   listen(actions)           the keyboard field's events; actions.fullScreen, savePicture and
//                             anyKey are the page's own (Alt+Enter, Print Screen, any key)
//   halt()                    the program was ended from outside: none of its waits ends now
// A key is a typed character as its Unicode code point, or an extended key as extended with
// its scan code; Enter, Backspace, Tab and Escape are the control characters they type.
'use strict';

const keyboard = document.getElementById('keyboard');
const measuring = globalThis.verdantoMeasuring;  // installed by the tests and the figures script
const extended = 0x200000;
const keys = [];        // {code, time}, oldest first; time is the key event's
let wake = null;        // ends the program's current wait early
let halted = false;
const yielder = new MessageChannel();
let yielded = null;
yielder.port1.onmessage = () => { const y = yielded; yielded = null; if (y) y(); };

export function wait(ms) {
  return new Promise(resolve => {
    if (halted) return;
    if (keys.length) { resolve(); return; }
    if (ms === 0) { yielded = resolve; yielder.port2.postMessage(0); return; }
    const timer = ms > 0 ? setTimeout(() => { wake = null; resolve(); }, ms) : null;
    wake = () => { clearTimeout(timer); wake = null; resolve(); };
  });
}

export function takeKey() {
  if (!keys.length) return -1;
  const key = keys.shift();
  measuring?.keyTaken(key.time);
  return key.code;
}

export function halt() { halted = true; }

// How the program waits for keys: blocked in getch, or polling since a moment (an entry
// field with its blinking cursor polls every tick).
const waits = {since: null, last: 0, blocked: false, shown: false};
const pollingPatienceMs = 150, pollingGapMs = 100;

export function waiting(blocked, shown) {
  const now = performance.now();
  if (waits.since === null || now - waits.last > pollingGapMs) waits.since = now;
  waits.last = now;
  waits.blocked = !!blocked;
  waits.shown = !!shown;
  measuring?.waiting(waits.since);
}

export function ready() {
  if (keys.length || waits.since === null || !waits.shown) return false;
  const now = performance.now();
  return waits.blocked || (now - waits.since >= pollingPatienceMs && now - waits.last <= pollingGapMs);
}

function push(code, time) {
  if (halted) return;
  keys.push({code, time});
  measuring?.keyPressed(time);
  waits.since = null;
  waits.blocked = false;
  if (wake) wake();
}

const extendedScans = {
  ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
  PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
};
const controlCodes = {Enter: 13, Backspace: 8, Tab: 9, Escape: 27};

export function listen({fullScreen, savePicture, anyKey}) {
  keyboard.addEventListener('keydown', e => {
    anyKey();
    if (e.key === 'Enter' && e.altKey) { e.preventDefault(); if (!e.repeat) fullScreen(); return; }
    if (e.key === 'PrintScreen') { e.preventDefault(); if (!e.repeat) savePicture(); return; }
    if (e.key in controlCodes) { e.preventDefault(); push(controlCodes[e.key], e.timeStamp); return; }
    if (e.key in extendedScans) {
      e.preventDefault();
      push(extended | extendedScans[e.key], e.timeStamp);
      return;
    }
    if ((e.ctrlKey && !e.altKey) || e.metaKey) return;   // the browser's own shortcuts
    const characters = [...e.key];
    if (characters.length === 1) {
      e.preventDefault();
      push(characters[0].codePointAt(0), e.timeStamp);
    }
    // Dead keys and input methods end in an input event instead.
  });
  keyboard.addEventListener('input', e => {
    if (!e.isComposing && keyboard.value) {
      for (const c of keyboard.value) push(c.codePointAt(0), e.timeStamp);
      keyboard.value = '';
    }
  });
  keyboard.addEventListener('compositionend', () => {
    for (const c of keyboard.value) push(c.codePointAt(0), performance.now());
    keyboard.value = '';
  });
  // Print Screen often reaches a page only as a key release.
  keyboard.addEventListener('keyup', e => {
    if (e.key === 'PrintScreen') { e.preventDefault(); savePicture(); }
  });
}
