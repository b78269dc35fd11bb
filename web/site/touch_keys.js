// The keys on the screen: on a touch screen, a row below the picture with what a tablet's or a
// phone's own keyboard lacks and the programs need (Enter, Backspace, Esc, Space, the arrows,
// PgDn, S and N). The style shows the row only where a pointer is coarse (a finger).
//   offerTouchKeys(anyKey)   each key of the row pressed for the program; anyKey at each press
'use strict';

import {pressNamed} from './keys.js';

// Each key of the row as the browser names the key it stands for.
const named = {
  enter: 'Enter', backspace: 'Backspace', escape: 'Escape', space: ' ',
  left: 'ArrowLeft', up: 'ArrowUp', down: 'ArrowDown', right: 'ArrowRight',
  'page-down': 'PageDown', yes: 'S', no: 'N',
};

export function offerTouchKeys(anyKey) {
  for (const button of document.querySelectorAll('#touch-keys [data-key]')) {
    const key = named[button.dataset.key];
    button.addEventListener('click', () => {
      anyKey();
      pressNamed(key);
    });
  }
}
