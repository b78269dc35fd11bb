// The site offline and installable: once a page has been opened, the site works with no
// network (the server gone and the browser offline): a reload, a trial played and stored, and
// the lister's report. A new version of the site is taken at the next start, and the browser
// finds the site installable with its icon.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const trial = ['Enter', 'Enter', {text: '42'}, 'Enter', {text: 'Ana'}, 'Enter', 'Enter', 'Enter', 'Enter', 'S'];
const recordBytes = 76;  // a record of the second edition

// Once the site's service worker controls the page with every file of the site kept.
async function kept(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

test('the site works with no network once a page has been opened', async t => {
  const server = await h.serveSite();
  const profile = h.scratchFolder('profile');
  // A profile of its own: a browser installs nothing from a private window.
  const context = await h.launchWithProfile(profile);
  t.after(async () => {
    await context.close();
    await server.stop();
    fs.rmSync(profile, {recursive: true, force: true});
  });
  {
    const page = await h.openProgram(context, server.url, 'growsim2');
    await kept(page);

    const cdp = await context.newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, [], 'the site can be installed');
    const {errors} = await cdp.send('Page.getAppManifest');
    assert.deepStrictEqual(errors, []);

    // The network gone: the server ended and the browser offline.
    await server.stop();
    await context.setOffline(true);
    await page.reload();
    await h.started(page);
    await h.press(page, trial);
    await h.untilReady(page);
    assert.strictEqual((await h.fileInStorage(page, 'histori2.dat')).length, recordBytes, 'the trial is stored');

    const lister = await h.openProgram(context, server.url, 'reslist2');
    const [download] = await Promise.all([lister.waitForEvent('download'), lister.click('#report-csv')]);
    assert.match(fs.readFileSync(await download.path(), 'utf8'), /Ana/, 'the report, offline');
    assert.deepStrictEqual([...h.pageErrors(page), ...h.pageErrors(lister)], []);
  }
});

test('a new version of the site is taken at the next start', async t => {
  const copy = h.scratchFolder('site');
  fs.cpSync(h.site, copy, {recursive: true});
  const server = await h.serveSite(copy);
  const browser = await h.launchBrowser();
  t.after(async () => {
    await browser.close();
    await server.stop();
    fs.rmSync(copy, {recursive: true, force: true});
  });
  await h.inFreshContext(browser, async context => {
    const heading = page => page.textContent('h1');
    let page = await context.newPage();
    await page.goto(`${server.url}/index.html`);
    await kept(page);

    // A new build: a changed page, and so a worker of a new version. Its files are dated
    // later than the ones the browser has: the server gives their times to the second, and a
    // browser that asks whether a file changed since the time it was given (as it asks for the
    // worker) is told no when the file was written again within that second.
    const edit = (file, from, to) => {
      const at = path.join(copy, file);
      fs.writeFileSync(at, fs.readFileSync(at, 'utf8').replace(from, to));
      const later = new Date(fs.statSync(at).mtimeMs + 2000);
      fs.utimesSync(at, later, later);
    };
    edit('index.html', '>VERDANTO</h1>', '>VERDANTO 2</h1>');
    edit('service-worker.js', /const version = '[^']*'/, "const version = 'next'");

    // The page opened now is still the old version's; the new one comes into use meanwhile.
    await page.reload();
    assert.strictEqual(await heading(page), 'VERDANTO', 'the page opened as the new version is found');
    // In use once it has kept its files and let go of the old version's.
    // A browser looks for a new version again at each page opened: one whose install did not
    // come through is looked for again here as often, and the wait is bounded.
    const taken = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      for (let tries = 0; tries < 400; ++tries) {
        const versions = await caches.keys();
        if (versions.length === 1 && versions[0].endsWith(' next')) return true;
        if (tries % 40 === 39 && !registration.installing && !registration.waiting)
          await registration.update().catch(() => {});
        await new Promise(resolve => setTimeout(resolve, 50));
      }
      return (await caches.keys()).join(', ');
    });
    assert.strictEqual(taken, true, 'the new version is kept and the old one let go');
    page = await context.newPage();
    await page.goto(`${server.url}/index.html`);
    assert.strictEqual(await heading(page), 'VERDANTO 2', 'the next start takes the new version');
  });
});
