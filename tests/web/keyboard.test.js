// The keys stay with the program whatever the pupil clicks with the mouse (the picture, the
// border around it, the bar, a button) and in full screen, which the button and Alt+Enter both
// enter and leave: after each, the next key reaches the program, whose screen then equals the
// native program's after the same keys.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');
const {readPng} = require('./png');

// A viewport that leaves a border around the picture at twice its size.
const roomy = {width: 1400, height: 1100};

async function expectNativeScreen(page, keys) {
  const shown = await h.canvasRgb(page);
  const native = h.playHeadless('growsim2', keys, {snapshot: 'screen.png'});
  try {
    const wanted = readPng(native.read('screen.png'));
    assert.ok(shown.rgb.equals(wanted.rgb), `the screen after ${JSON.stringify(keys)} is not the native one`);
  } finally {
    native.cleanup();
  }
}

// Where on the page a pupil clicks: a point of the page, or a button to click.
const places = [
  {what: 'the picture', point: page => page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {x: r.x + r.width / 2, y: r.y + r.height / 2};
  })},
  {what: 'the border', point: page => page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {x: r.x / 2, y: r.y + r.height / 2};
  })},
  {what: 'the bar', point: page => page.evaluate(() => {
    const r = document.querySelector('nav').getBoundingClientRect();
    return {x: r.right - 20, y: r.y + r.height / 2};
  })},
  {what: 'a button', button: '#save-picture'},
];

async function fullScreenElement(page) {
  return page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
}

test('the keys reach the program whatever is clicked, and in full screen', async t => {
  const {url, browser} = await h.siteInBrowser(t);
  await h.inFreshContext(browser, async context => {
    const page = await h.openProgram(context, url, 'growsim2');
    await page.setViewportSize(roomy);
    const keys = [];
    // Each click, then a key: the introduction's Enter first, then the menu's Down.
    for (const place of places) {
      await h.untilReady(page);
      if (place.button) {
        await Promise.all([page.waitForEvent('download'), page.click(place.button)]);
      } else {
        const {x, y} = await place.point(page);
        await page.mouse.click(x, y);
      }
      const key = keys.length ? 'Down' : 'Enter';
      await h.press(page, [key]);
      keys.push(key);
      await t.test(`after a click on ${place.what}`, () => expectNativeScreen(page, keys));
    }

    await page.click('#full-screen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.strictEqual(await fullScreenElement(page), 'stage', 'the picture, the keys and the field go full screen');
    await h.press(page, ['Down']);
    keys.push('Down');
    await t.test('in full screen by the button', () => expectNativeScreen(page, keys));
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);

    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await h.press(page, ['Up']);
    keys.push('Up');
    await t.test('in full screen by Alt+Enter', () => expectNativeScreen(page, keys));
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await h.press(page, ['Up']);
    keys.push('Up');
    await t.test('back from full screen', () => expectNativeScreen(page, keys));
    assert.deepStrictEqual(h.pageErrors(page), []);
  });
});
