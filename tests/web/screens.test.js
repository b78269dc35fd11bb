// The browser shows what the native program shows: after the same keys, the canvas equals the
// headless backend's snapshot of the same screen, pixel for pixel.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');
const {readPng} = require('./png');

const trialKeys = ['Enter', 'Enter', {text: '42'}, 'Enter', {text: 'Ana'}, 'Enter',
                   'Enter', {text: '50'}, 'Enter', {text: '.1'}, 'Enter'];
const screens = [
  {what: 'the introduction\'s first page', program: 'growsim2', keys: []},
  {what: 'the menu of problems', program: 'growsim2', keys: ['Enter']},
  {what: 'the score table', program: 'growsim1', keys: ['Enter']},
  {what: 'the trial screen after a 7.312 m plant', program: 'growsim2', keys: trialKeys},
];

function firstDifference(a, b) {
  for (let i = 0; i < a.rgb.length; i += 3)
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
      const pixel = i / 3;
      return `first difference at (${pixel % a.width}, ${Math.floor(pixel / a.width)})`;
    }
  return 'no difference';
}

test('the canvas equals the headless snapshot', async t => {
  const {url, browser} = await h.siteInBrowser(t);
  for (const screen of screens) {
    await t.test(screen.what, () => h.inFreshContext(browser, async context => {
      const page = await h.openProgram(context, url, screen.program);
      await h.press(page, screen.keys);
      const shown = await h.canvasRgb(page);
      const native = h.playHeadless(screen.program, screen.keys, {snapshot: 'screen.png'});
      try {
        const wanted = readPng(native.read('screen.png'));
        assert.deepStrictEqual([shown.width, shown.height], [wanted.width, wanted.height]);
        assert.ok(shown.rgb.equals(wanted.rgb), firstDifference(shown, wanted));
      } finally {
        native.cleanup();
      }
    }));
  }
});
