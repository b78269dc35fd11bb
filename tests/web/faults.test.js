// A program that cannot go on says why on the page, in the words of the native program, and
// the page tells that it ended.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const pageFile = fs.readFileSync(path.join(__dirname, '..', '..', 'data', 'VERDANTO.CRD'));
const flipped = Buffer.from(pageFile);
flipped[flipped.length >> 1] ^= 1;

const variants = [
  {what: 'a page file changed by one byte', serve: route => route.fulfill({body: flipped}), bytes: flipped},
  {what: 'a missing page file', serve: route => route.fulfill({status: 404, body: ''}), bytes: null},
];

test('a damaged page file is reported on the page', async t => {
  const {url, browser} = await h.siteInBrowser(t);
  for (const variant of variants) {
    await t.test(variant.what, () => h.inFreshContext(browser, async context => {
      const page = await context.newPage();
      await page.route('**/data/VERDANTO.CRD', variant.serve);
      await page.goto(`${url}/growsim2.html`);
      assert.strictEqual(await h.exitStatus(page), 1);
      const shown = await page.textContent('#messages');
      assert.ok(await page.isVisible('#messages'));

      const files = variant.bytes ? {'VERDANTO.CRD': variant.bytes} : {};
      const without = variant.bytes ? [] : ['VERDANTO.CRD'];
      const native = h.playHeadless('growsim2', ['Enter', 'S', 'S'], {files, without});
      try {
        assert.strictEqual(native.status, 1);
        const message = native.output.trim();
        assert.match(message, /There is an error in VERDANTO\.CRD/);
        assert.ok(shown.includes(message), `the page shows ${JSON.stringify(shown)}`);
        assert.match(shown, /O programa terminou com o estado 1/);
      } finally {
        native.cleanup();
      }
    }));
  }
});
