// The picture: the canvas that shows what the program's display shows, laid out on the page at
// 4:3, with the border's colour around it, and saved as a PNG.
//   show(rgba, width, height, border, box)  for the program: the box of the picture that
//                                           changed
//   layout()                                after the room for the picture changed
//   savePicture()                           the page's button and Print Screen
'use strict';

import {download} from './messages.js';

const screen = document.getElementById('screen');
const frame = document.getElementById('frame');
// Desynchronized: the canvas reaches the screen without waiting for the page's own frame,
// which halves what each update of it costs the browser.
const context = screen.getContext('2d', {alpha: false, desynchronized: true});
const measuring = globalThis.verdantoMeasuring;  // installed by the tests and the figures script
let border = null;

// The picture at 4:3, as large as the page allows. Where the room holds two whole screen pixels
// per framebuffer column or more, the picture takes the largest whole number of them, so that
// no column is wider than another and every line stays sharp. In less room (a phone, a small
// window) it fills the room, filtered, as the window fills its own: a whole factor of one
// would leave up to half the room empty and the text too small to read.
export function layout() {
  if (!screen.width) return;
  const ratio = window.devicePixelRatio || 1;
  const room = frame.getBoundingClientRect();
  const roomWidth = Math.floor(room.width * ratio), roomHeight = Math.floor(room.height * ratio);
  const fit = Math.min(roomWidth, Math.floor(roomHeight * 4 / 3));
  const whole = Math.floor(fit / screen.width);
  const sharp = whole >= 2 || fit === screen.width;
  const width = whole >= 2 ? screen.width * whole : fit;
  screen.classList.toggle('filtered', !sharp);
  screen.style.width = `${width / ratio}px`;
  screen.style.height = `${width * 3 / 4 / ratio}px`;
}
window.addEventListener('resize', layout);

function hex(rgb) { return `#${rgb.toString(16).padStart(6, '0')}`; }

// Shows the box of the picture that changed (right and bottom exclusive; empty when nothing
// did): the program hands over the whole picture as the canvas takes it, and only that box is
// handed on to the canvas. A picture of a new size is laid out with the page's next frame,
// before it is painted: laid out at once, the program's first screen would wait while the
// browser works out the whole page's layout, which that frame works out again.
export function show(rgba, width, height, borderRgb, box) {
  if (screen.width !== width || screen.height !== height) {
    screen.width = width;
    screen.height = height;
    requestAnimationFrame(layout);
  }
  if (box.right > box.left) {
    context.putImageData(new ImageData(rgba, width, height), 0, 0, box.left, box.top,
                         box.right - box.left, box.bottom - box.top);
  }
  if (borderRgb !== border) {
    border = borderRgb;
    frame.style.backgroundColor = hex(border);
  }
  measuring?.frameShown(performance.now());
}

function stamp() {
  const d = new Date(), two = n => String(n).padStart(2, '0');
  return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
         `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
}

// The screen as a PNG at the framebuffer's width and a 4:3 height, as the window saves it.
export function savePicture() {
  if (!screen.width) return;
  const copy = document.createElement('canvas');
  copy.width = screen.width;
  copy.height = Math.floor(screen.width * 3 / 4);
  const c = copy.getContext('2d');
  c.imageSmoothingEnabled = false;
  c.drawImage(screen, 0, 0, copy.width, copy.height);
  copy.toBlob(blob => download(blob, `verdanto-${stamp()}.png`, 'image/png'), 'image/png');
}
