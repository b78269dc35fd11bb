// The keys: what the pupil types into the page's hidden keyboard field, queued for the
// program, and how the program waits for them.
//   wait(ms, forKey)          for the program: ms milliseconds, or until a key comes; -1 until a
//                             key comes, 0 only to let the page run; forKey: the program waits
//                             for a key meanwhile (blocked, or asleep in a loop that polls)
//   takeKey()                 for the program: the oldest key, or -1 when none waits
//   waiting(blocked, shown)   for the program: it waits for a key, blocked in getch or polling,
//                             with the canvas showing all it drew (shown) or not yet
//   ready()                   the program waits for a key with the screen shown: a key pressed
//                             now is read (the page's face for automation)
//   listen(actions)           the keyboard field's events; actions.fullScreen, savePicture and
//                             anyKey are the page's own (Alt+Enter, Print Screen, any key)
//   pressNamed(key)           a key named as the browser names it ('Enter', 'ArrowUp', 'S'), for
//                             the keys on the screen
//   halt()                    the program was ended from outside: none of its waits ends now
// A key is a typed character as its Unicode code point, or an extended key as extended with
// its scan code; Enter, Backspace, Tab and Escape are the control characters they type. A
// device's own keyboard (a tablet's, a phone's) often names no key and only types into the
// field: what it types is taken from the field, a new line as Enter and a deletion as
// Backspace.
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

export function wait(ms, forKey) {
  return new Promise(resolve => {
    if (halted) return;
    if (keys.length) { resolve(); return; }
    if (ms === 0) { yielded = resolve; yielder.port2.postMessage(0); return; }
    // A loop that polls the keyboard sleeps until the tick it waits for: it goes on polling
    // all that time, as far as a key pressed meanwhile is concerned.
    waits.asleepPolling = !!forKey;
    const woken = () => {
      wake = null;
      if (waits.asleepPolling) waits.last = performance.now();
      waits.asleepPolling = false;
      resolve();
    };
    const timer = ms > 0 ? setTimeout(woken, ms) : null;
    wake = () => { clearTimeout(timer); woken(); };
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
// field with its blinking cursor polls the keyboard, asleep between its ticks).
const waits = {since: null, last: 0, blocked: false, shown: false, asleepPolling: false};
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
  return waits.blocked || (now - waits.since >= pollingPatienceMs &&
                           (waits.asleepPolling || now - waits.last <= pollingGapMs));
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

// The program's code of a key named as the browser names it, or null for a key that types
// nothing the program reads (a modifier, a dead key).
function codeOf(key) {
  if (key in controlCodes) return controlCodes[key];
  if (key in extendedScans) return extended | extendedScans[key];
  const characters = [...key];
  return characters.length === 1 ? characters[0].codePointAt(0) : null;
}

export function pressNamed(key) {
  const code = codeOf(key);
  if (code !== null) push(code, performance.now());
}

// What the field holds now, typed: a new line is Enter.
function takeTyped(time) {
  for (const c of keyboard.value) push(c === '\n' ? controlCodes.Enter : c.codePointAt(0), time);
  keyboard.value = '';
}

export function listen({fullScreen, savePicture, anyKey}) {
  keyboard.addEventListener('keydown', e => {
    anyKey();
    if (e.key === 'Enter' && e.altKey) { e.preventDefault(); if (!e.repeat) fullScreen(); return; }
    if (e.key === 'PrintScreen') { e.preventDefault(); if (!e.repeat) savePicture(); return; }
    const special = e.key in controlCodes || e.key in extendedScans;
    if (!special && ((e.ctrlKey && !e.altKey) || e.metaKey)) return;   // the browser's own shortcuts
    const code = codeOf(e.key);
    if (code === null) return;   // dead keys, input methods and device keyboards type instead
    e.preventDefault();
    push(code, e.timeStamp);
  });
  keyboard.addEventListener('input', e => {
    anyKey();
    if (e.isComposing) return;
    if (e.inputType === 'deleteContentBackward') push(controlCodes.Backspace, e.timeStamp);
    takeTyped(e.timeStamp);
  });
  keyboard.addEventListener('compositionend', () => takeTyped(performance.now()));
  // Print Screen often reaches a page only as a key release.
  keyboard.addEventListener('keyup', e => {
    if (e.key === 'PrintScreen') { e.preventDefault(); savePicture(); }
  });
}
