// The listers in the page: the 80 x 25 text screen drawn in the canvas as the native lister
// draws it, over the history kept in the browser, a chosen file or a dropped one.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');
const {readPng} = require('./png');

// Records of the first edition (77 bytes), or of the second (76, a narrower problem), each
// field NUL-padded as stored.
const widthsOfFirst = [4, 36, 8, 8, 8, 3, 10], widthsOfSecond = [4, 36, 8, 8, 8, 2, 10];
function history(count, name = n => `Aluno ${n}`, edition = 1) {
  const records = [];
  for (let n = 1; n <= count; ++n) {
    const fields = [String(n), name(n), '0', '50', '0.1', '1', '7.312m'];
    const record = Buffer.alloc(edition === 1 ? 77 : 76);
    const widths = edition === 1 ? widthsOfFirst : widthsOfSecond;
    let at = 0;
    fields.forEach((text, i) => { record.write(text, at, 'latin1'); at += widths[i]; });
    records.push(record);
  }
  return Buffer.concat(records);
}

async function expectScreen(page, file, keys) {
  const shown = await h.canvasRgb(page);
  const native = h.playHeadless('reslist1', keys, {files: {'histori1.dat': file}, snapshot: 'screen.png'});
  try {
    const wanted = readPng(native.read('screen.png'));
    assert.deepStrictEqual([shown.width, shown.height], [wanted.width, wanted.height]);
    assert.ok(shown.rgb.equals(wanted.rgb), `the listing after ${JSON.stringify(keys)} differs`);
  } finally {
    native.cleanup();
  }
}

// While the lister writes a page, the page shows what it has written at most once a frame (60
// Hz), and the whole page once the lister waits for a key. So a page written within a frame's
// time comes in one frame, and a page written more slowly (a loaded machine) in frames a frame's
// time apart; never line by line. The frames shown from the index `from` on must be that far
// apart (less a little for the timers' own jitter).
const frameMs = 1000 / 60, jitterMs = 4;
async function expectFramesAFrameApart(page, from, what) {
  const times = (await page.evaluate(() => verdantoMeasuring.frameTimesMs)).slice(from);
  assert.ok(times.length >= 1, `${what}: no frame`);
  for (let i = 1; i < times.length; ++i) {
    assert.ok(times[i] - times[i - 1] >= frameMs - jitterMs,
              `${what}: frames at ${times.map(t => t.toFixed(1)).join(', ')} ms, closer than a frame`);
  }
  return times.length;
}

test('the listers in the page', async t => {
  const {url, browser} = await h.siteInBrowser(t);

  await t.test('list the stored history page by page, as the native lister draws it', () =>
    h.inFreshContext(browser, async context => {
      const stored = history(25);
      // The history that a growsim1 page leaves in the site's storage.
      const simulation = await h.openProgram(context, url, 'growsim1');
      await simulation.evaluate(async bytes => {
        Module.FS.writeFile('/store/histori1.dat', Uint8Array.from(bytes));
        await verdanto.storeFiles();
      }, [...stored]);
      await simulation.close();
      const page = await h.openProgram(context, url, 'reslist1');
      await expectScreen(page, stored, []);
      const firstPage = await expectFramesAFrameApart(page, 0, 'the first page');
      await h.press(page, ['Space']);
      await expectScreen(page, stored, ['Space']);
      await expectFramesAFrameApart(page, firstPage, 'the next page');
      await h.press(page, ['Space']);
      assert.strictEqual(await h.exitStatus(page), 0);
      assert.deepStrictEqual(h.pageErrors(page), []);
    }));

  await t.test('list a chosen file, then a dropped one, then the stored history again', () =>
    h.inFreshContext(browser, async context => {
      const chosen = history(3, n => `Escolhido ${n}`);
      const dropped = history(2, n => `Largado ${n}`);
      const page = await h.openProgram(context, url, 'reslist1');
      const stored = await h.storedHistory(page);
      const started = () => h.started(page);

      await Promise.all([page.waitForNavigation(), page.setInputFiles('#choose-file', {
        name: 'aluno.dat', mimeType: 'application/octet-stream', buffer: chosen})]);
      await started();
      assert.match(await page.textContent('#listed-name'), /aluno\.dat/);
      await expectScreen(page, chosen, []);

      const transfer = await page.evaluateHandle(bytes => {
        const data = new DataTransfer();
        data.items.add(new File([Uint8Array.from(bytes)], 'largado.dat'));
        return data;
      }, [...dropped]);
      await Promise.all([page.waitForNavigation(), page.dispatchEvent('#frame', 'drop', {dataTransfer: transfer})]);
      await started();
      await expectScreen(page, dropped, []);
      assert.deepStrictEqual(await h.storedHistory(page), stored, 'listing a file leaves the stored one alone');

      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-history')]);
      assert.strictEqual(download.suggestedFilename(), 'largado.dat', 'the download offers the listed file');
      assert.deepStrictEqual(fs.readFileSync(await download.path()), dropped);

      await Promise.all([page.waitForNavigation(), page.click('#list-stored')]);
      await started();
      await expectScreen(page, stored, []);
    }));

  // A file that is not a history of the page's edition is refused before anything is listed,
  // with the report's reason in the browser's language, and the listing stays as it was.
  const png = fs.readFileSync(path.join(h.site, 'icons', 'verdanto-32.png'));
  const choices = [
    {page: 'reslist1', name: 'planta.png', bytes: png, reason: /planta\.png: não é um ficheiro de histórico da edição 1/},
    {page: 'reslist1', name: 'histori2.dat', bytes: history(4, undefined, 2),
     reason: /histori2\.dat: não é um ficheiro de histórico da edição 1 .*condizem com a edição 2/},
    {page: 'reslist2', name: 'planta.png', bytes: png, reason: /planta\.png: não é um ficheiro de histórico da edição 2/},
    {page: 'reslist2', name: 'histori1.dat', bytes: history(4),
     reason: /histori1\.dat: não é um ficheiro de histórico da edição 2 .*condizem com a edição 1/},
  ];
  for (const choice of choices) {
    await t.test(`${choice.name} chosen on ${choice.page}`, () => h.inFreshContext(browser, async context => {
      const page = await h.openProgram(context, url, choice.page);
      const before = await h.canvasRgb(page);
      let navigated = false;
      page.on('framenavigated', () => { navigated = true; });
      await page.setInputFiles('#choose-file', {name: choice.name, mimeType: 'application/octet-stream',
                                                buffer: choice.bytes});
      await page.waitForSelector('#messages:not([hidden])');
      assert.match(await page.textContent('#messages'), choice.reason);
      assert.ok(!navigated, 'nothing is listed');
      assert.strictEqual(await page.textContent('#listed-name'), '');
      assert.ok((await h.canvasRgb(page)).rgb.equals(before.rgb));
      assert.deepStrictEqual(h.pageErrors(page), []);
    }, {locale: 'pt-PT'}));
  }
});
