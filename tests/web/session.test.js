// A whole session typed into the page as a pupil types it: the history the browser keeps holds
// the same bytes as the native program writes for the same keys, each trial in storage as soon
// as it is appended (once the retry question is answered), and it stays through a reload, a
// browser restart and a closed tab.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const h = require('./harness');

const firstTrial = ['Enter', 'Enter', {text: '42'}, 'Enter', {text: 'Inês Gonçalves'}, 'Enter',
                    'Enter', 'Enter', 'Enter', 'S'];
const rest = ['Enter', {text: '50'}, 'Enter', {text: '.1'}, 'Enter',
              'S', {text: '0.02'}, 'Enter', 'Enter', 'Enter', 'N', 'S', 'S'];
const recordBytes = 76;  // a record of the second edition

test('a session in the page keeps the same history as the native program', async t => {
  const server = await h.serveSite();
  const profile = h.scratchFolder('profile');
  let context = null;
  t.after(async () => {
    if (context) await context.close();
    await server.stop();
    fs.rmSync(profile, {recursive: true, force: true});
  });
  context = await h.launchWithProfile(profile);
  const native = h.playHeadless('growsim2', [...firstTrial, ...rest]);
  t.after(native.cleanup);
  assert.strictEqual(native.status, 0, native.output);
  const wanted = native.read('histori2.dat');
  assert.strictEqual(wanted.length, 3 * recordBytes);

  let page = await h.openProgram(context, server.url, 'growsim2');
  await h.press(page, firstTrial);
  await h.untilReady(page);
  assert.deepStrictEqual(await h.fileInStorage(page, 'histori2.dat'), wanted.subarray(0, recordBytes),
                         'the first trial is in storage while the next one is typed');
  await h.press(page, rest);
  assert.strictEqual(await h.exitStatus(page), 0);
  assert.deepStrictEqual(await h.fileInStorage(page, 'histori2.dat'), wanted);

  assert.deepStrictEqual(h.pageErrors(page), [], 'no page error through the session');
  await Promise.all([page.waitForNavigation(), page.click('#restart')]);
  await h.started(page);
  assert.deepStrictEqual(await h.storedHistory(page), wanted, 'after Recomeçar');
  await page.reload();
  await h.started(page);
  assert.deepStrictEqual(await h.storedHistory(page), wanted, 'after a reload');

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-history')]);
  assert.strictEqual(download.suggestedFilename(), 'histori2.dat');
  assert.deepStrictEqual(fs.readFileSync(await download.path()), wanted, 'the downloaded file');

  await context.close();
  context = await h.launchWithProfile(profile);
  page = await h.openProgram(context, server.url, 'growsim2');
  assert.deepStrictEqual(await h.storedHistory(page), wanted, 'after a browser restart');

  // One more trial, then the tab is closed while the next one is typed; one more, and the tab
  // is closed at the retry question, as a window is closed, which finishes the trial shown.
  const once = wanted.subarray(0, recordBytes);
  await h.press(page, firstTrial);
  await h.untilReady(page);
  await page.close();
  page = await h.openProgram(context, server.url, 'growsim2');
  assert.deepStrictEqual(await h.storedHistory(page), Buffer.concat([wanted, once]), 'after a closed tab');
  // The next page stores what the closed tab kept while its program runs, and only then lets
  // the kept copy go.
  await page.waitForFunction(() => verdanto.stored());
  assert.deepStrictEqual(await h.fileInStorage(page, 'histori2.dat'), Buffer.concat([wanted, once]),
                         'what the closed tab kept, in storage');
  assert.strictEqual(await page.evaluate(() => localStorage.getItem('verdanto-kept-files')), null);
  await h.press(page, firstTrial.slice(0, -1));
  await h.untilReady(page);
  await page.close();
  page = await h.openProgram(context, server.url, 'growsim2');
  assert.deepStrictEqual(await h.storedHistory(page), Buffer.concat([wanted, once, once]),
                         'after a tab closed at the retry question');
});

test('a second simulation tab waits until the first is closed, then goes on from its files', async t => {
  const {url, browser} = await h.siteInBrowser(t);
  await h.inFreshContext(browser, async context => {
    const first = await h.openProgram(context, url, 'growsim2');
    // Nothing stored yet: the download says so, and saves no empty file.
    let downloads = 0;
    first.on('download', () => { ++downloads; });
    await first.click('#download-history');
    await first.waitForSelector('#messages:not([hidden])');
    assert.match(await first.textContent('#messages'), /Ainda não há ensaios guardados em histori2\.dat/);
    assert.strictEqual(downloads, 0);

    await h.press(first, firstTrial);
    await h.untilReady(first);
    // A tab of the same edition that waits downloads the history that the first one stored.
    const waiting = await context.newPage();
    await waiting.goto(`${url}/growsim2.html`);
    await waiting.waitForSelector('#messages:not([hidden])');
    const [download] = await Promise.all([waiting.waitForEvent('download'), waiting.click('#download-history')]);
    assert.strictEqual(fs.statSync(await download.path()).size, recordBytes);
    assert.deepStrictEqual(fs.readFileSync(await download.path()), await h.fileInStorage(first, 'histori2.dat'),
                           'the waiting tab downloads the history the first one stored');
    await waiting.close();

    const second = await context.newPage();
    await second.goto(`${url}/growsim1.html`);
    await second.waitForSelector('#messages:not([hidden])');
    assert.match(await second.textContent('#messages'), /aberto noutro separador/);
    assert.strictEqual(await second.evaluate(() => verdantoMeasuring.firstFrameMs), null);

    await first.close();
    await h.started(second);
    assert.ok(await second.isHidden('#messages'));
    const third = await h.openProgram(context, url, 'reslist2');
    assert.strictEqual((await h.storedHistory(third)).length, recordBytes, 'the first tab\'s trial');
  });
});

// Appending a trial is one commit of the history file, and a commit reaches the browser's
// storage once: one store of the folder to IndexedDB, not one for the file's sync and one more
// for the commit.
test('each commit of the program is stored in IndexedDB once', async t => {
  const {url, browser} = await h.siteInBrowser(t);
  await h.inFreshContext(browser, async context => {
    const page = await h.openProgram(context, url, 'growsim2');
    // Every store of a folder to IndexedDB passes through IDBFS.syncfs, as the page's file
    // system is mounted with it.
    await page.evaluate(() => {
      window.storesToIndexedDb = 0;
      const syncfs = Module.IDBFS.syncfs;
      Module.IDBFS.syncfs = function(mount, populate, done) {
        if (!populate) ++window.storesToIndexedDb;
        return syncfs.call(this, mount, populate, done);
      };
    });
    const stores = () => page.evaluate(() => window.storesToIndexedDb);
    const trials = [firstTrial.slice(0, -1), ['Enter', {text: '50'}, 'Enter', {text: '.1'}, 'Enter']];
    for (const [n, keys] of trials.entries()) {
      await h.press(page, keys);
      await h.untilReady(page);
      const before = await stores();
      await h.press(page, ['S']);   // the answer to the retry question appends the trial
      await h.untilReady(page);
      assert.strictEqual(await stores() - before, 1, `trial ${n + 1}`);
      assert.strictEqual((await h.fileInStorage(page, 'histori2.dat')).length, (n + 1) * recordBytes);
    }
  });
});
