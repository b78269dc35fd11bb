// The measuring hook of the web pages, installed by the browser tests and the figures script in
// every page before the page's own scripts run (see page.js): the page calls it where it shows
// a frame, where a key is pressed and taken by the program, and where the program waits, and
// it keeps the figures the tests read.
'use strict';
window.verdantoMeasuring = {
  firstFrameMs: null,    // when the first picture was shown
  frameTimesMs: [],      // when each picture so far was shown
  keyToCanvasMs: [],     // for each key the program took, from its event to the next frame
  lastKeyMs: null,       // when the last key was pressed
  waitingSinceMs: null,  // since when the program waits for a key (null from a key on)
  takenKeyMs: null,      // the press of the key taken last, until a frame answers it
  frameShown(now) {
    this.frameTimesMs.push(now);
    if (this.firstFrameMs === null) this.firstFrameMs = now;
    if (this.takenKeyMs !== null) {
      this.keyToCanvasMs.push(now - this.takenKeyMs);
      this.takenKeyMs = null;
    }
  },
  keyPressed(time) {
    this.lastKeyMs = time;
    this.waitingSinceMs = null;
  },
  keyTaken(pressed) { this.takenKeyMs = pressed; },
  waiting(since) { this.waitingSinceMs = since; },
};
