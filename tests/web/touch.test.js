// On a phone (390 x 844, a touch screen): the picture fills the width, a tap on it gives the
// keyboard field the focus (which brings up the device's keyboard), and the keys on the screen
// with what the device's keyboard types play a whole trial and turn the lister's pages, as the
// native program plays the same keys.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');
const {readPng} = require('./png');

// The keys on the screen, by the key script's names; text comes from the device's keyboard.
const touchKeys = {Enter: 'enter', Backspace: 'backspace', Esc: 'escape', Space: 'space', Left: 'left',
                   Up: 'up', Down: 'down', Right: 'right', PgDn: 'page-down', S: 'yes', N: 'no'};

// Taps each key on the screen, and types each text as a device's keyboard types it (into the
// field, with no key named), each once the program waits for it.
async function tap(page, keys) {
  for (const key of keys) {
    if (typeof key === 'string') {
      await h.untilReady(page);
      await page.tap(`#touch-keys [data-key="${touchKeys[key]}"]`);
    } else {
      for (const c of key.text) {
        await h.untilReady(page);
        await page.keyboard.insertText(c);
      }
    }
  }
}

async function pictureShare(page) {
  return page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width / innerWidth);
}

async function expectNativeScreen(page, program, keys, files) {
  const shown = await h.canvasRgb(page);
  const native = h.playHeadless(program, keys, {files, snapshot: 'screen.png'});
  try {
    assert.ok(shown.rgb.equals(readPng(native.read('screen.png')).rgb), `the screen after ${JSON.stringify(keys)}`);
  } finally {
    native.cleanup();
  }
}

const trial = ['Enter', 'Enter', {text: '42'}, 'Enter', {text: 'Inês'}, 'Backspace', {text: 's'}, 'Enter',
               'Enter', {text: '50'}, 'Enter', {text: '.1'}, 'Enter', 'N', 'S', 'S'];

test('a phone plays a whole trial with a tap and the keys on the screen', async t => {
  const {url, browser} = await h.siteInBrowser(t);
  await h.inFreshContext(browser, async context => {
    const page = await h.openProgram(context, url, 'growsim2', {ownViewport: true});
    assert.ok(await pictureShare(page) >= 0.95, `the picture fills ${await pictureShare(page)} of the width`);
    assert.ok(await page.isVisible('#touch-keys'));
    const focused = () => page.evaluate(() => document.activeElement.id);
    await page.evaluate(() => document.getElementById('keyboard').blur());
    await page.tap('#screen');
    assert.strictEqual(await focused(), 'keyboard', 'a tap on the picture');
    await page.tap('nav');
    await page.tap('#download-history');
    assert.strictEqual(await focused(), 'keyboard', 'a tap on the bar and on a button');

    await tap(page, trial);
    assert.strictEqual(await h.exitStatus(page), 0);
    const native = h.playHeadless('growsim2', trial);
    t.after(native.cleanup);
    assert.strictEqual(native.status, 0, native.output);
    assert.deepStrictEqual(await h.fileInStorage(page, 'histori2.dat'), native.read('histori2.dat'));
    assert.deepStrictEqual(h.pageErrors(page), []);
  }, h.phone);
});

test('a phone lists the stored history page by page with the keys on the screen', async t => {
  const {url, browser} = await h.siteInBrowser(t);
  await h.inFreshContext(browser, async context => {
    const simulation = await h.openProgram(context, url, 'growsim2', {ownViewport: true});
    await tap(simulation, trial);
    await h.exitStatus(simulation);
    const stored = await h.fileInStorage(simulation, 'histori2.dat');
    const many = Buffer.concat(Array(23).fill(stored));
    await simulation.evaluate(async bytes => {
      Module.FS.writeFile('/store/histori2.dat', Uint8Array.from(bytes));
      await verdanto.storeFiles();
    }, [...many]);
    await simulation.close();

    const page = await h.openProgram(context, url, 'reslist2', {ownViewport: true});
    assert.ok(await pictureShare(page) >= 0.95, `the listing fills ${await pictureShare(page)} of the width`);
    await tap(page, ['PgDn']);
    await expectNativeScreen(page, 'reslist2', ['PgDn'], {'histori2.dat': many});
    await tap(page, ['Space']);
    assert.strictEqual(await h.exitStatus(page), 0);
    assert.deepStrictEqual(h.pageErrors(page), []);
  }, h.phone);
});
