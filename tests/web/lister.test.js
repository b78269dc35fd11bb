// The listers in the page: the 80 x 25 text screen drawn in the canvas as the native lister
// draws it, over the history kept in the browser, a chosen file or a dropped one.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');
const {readPng} = require('./png');

// Records of the first edition (77 bytes), each field NUL-padded as stored.
const widths = [4, 36, 8, 8, 8, 3, 10];
function history(count, name = n => `Aluno ${n}`) {
  const records = [];
  for (let n = 1; n <= count; ++n) {
    const fields = [String(n), name(n), '0', '50', '0.1', '1', '7.312m'];
    const record = Buffer.alloc(77);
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
      await h.press(page, ['Space']);
      await expectScreen(page, stored, ['Space']);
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

      await Promise.all([page.waitForNavigation(), page.click('#list-stored')]);
      await started();
      await expectScreen(page, stored, []);
    }));
});
