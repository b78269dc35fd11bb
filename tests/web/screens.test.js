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

// What the pupil sees: the canvas scaled to the page by a whole number, each framebuffer pixel
// a block of screen pixels of its own colour, with no blur at the edges.
test('the page shows the canvas scaled sharply', async t => {
  const {url, browser} = await h.siteInBrowser(t);
  await h.inFreshContext(browser, async context => {
    const page = await h.openProgram(context, url, 'growsim2');
    await page.setViewportSize({width: 1400, height: 1100});
    await h.press(page, ['Enter']);
    const shown = await h.canvasRgb(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    });
    const scale = 2;
    assert.deepStrictEqual([box.width, box.height], [shown.width * scale, shown.height * scale]);
    const seen = readPng(await page.screenshot({clip: box}));
    let wrong = 0;
    for (let y = 0; y < seen.height; ++y)
      for (let x = 0; x < seen.width; ++x) {
        const at = (y * seen.width + x) * 3;
        const from = (Math.floor(y / scale) * shown.width + Math.floor(x / scale)) * 3;
        if (!seen.rgb.subarray(at, at + 3).equals(shown.rgb.subarray(from, from + 3))) ++wrong;
      }
    assert.strictEqual(wrong, 0, `${wrong} screen pixels differ from the canvas pixel they show`);
  });
});
