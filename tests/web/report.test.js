// The lister pages' report tools give the same bytes as the native verdanto-report: the CSV in
// both styles and the report page of the history that the page lists, and a history file that
// does not fit the page's edition is refused on the page in the native program's words.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const source = path.resolve(__dirname, '..', '..');
const nativeBuild = process.env.VERDANTO_NATIVE_BUILD || path.join(source, 'build');
const nativeReport = path.join(nativeBuild, 'report', 'verdanto-report');

// The report tests' fixture: both editions, accented names, a torn tail, a wilted plant and
// problems drawn at random.
function fixtureFolder() {
  const dir = h.scratchFolder('report');
  const made = spawnSync('python3', ['-c', 'import sys, fixture; fixture.write(sys.argv[1])', dir],
                         {env: {...process.env, PYTHONPATH: path.join(source, 'tests', 'report')}});
  assert.strictEqual(made.status, 0, String(made.stderr));
  return dir;
}

function native(dir, options, file) {
  const run = spawnSync(nativeReport, [...options, file], {cwd: dir});
  assert.strictEqual(run.status, 0, String(run.stderr));
  return run.stdout;
}

async function putStored(page, bytes) {
  await page.evaluate(data => {
    Module.FS.writeFile(`/store/${document.body.dataset.history}`,
                        Uint8Array.from(atob(data), c => c.charCodeAt(0)));
  }, bytes.toString('base64'));
}

async function downloaded(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#${button}`)]);
  return {name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path())};
}

const tools = [['report-csv', [], '.csv'], ['report-csv-semicolons', ['-s'], '-pt.csv'],
               ['report-page', ['--html'], '.html']];

// The dates a report page holds: its own, which differs between two runs, and each file's last
// change, which the native program reads from the disk and the page does not know.
function withoutDates(bytes) {
  return Buffer.from(bytes.toString('utf8')
    .replace(/<p class="made">Relatório feito a [^<]*<\/p>/g, '')
    .replace(/, última alteração \d{4}-\d\d-\d\d \d\d:\d\d/g, ''));
}

// Each tool's download against the native program's output for the same file.
async function expectNative(page, dir, file, options = []) {
  for (const [button, style, ending] of tools) {
    const got = await downloaded(page, button);
    assert.strictEqual(got.name, file.replace(/\.dat$/, ending));
    const made = native(dir, [...options, ...style], file);
    assert.ok(ending === '.html' ? withoutDates(got.bytes).equals(withoutDates(made)) : got.bytes.equals(made),
              `${button} of ${file} differs from the native output`);
  }
}

test('the lister pages make the native CSV and report page', async t => {
  const dir = fixtureFolder();
  t.after(() => fs.rmSync(dir, {recursive: true, force: true}));
  const {url, browser} = await h.siteInBrowser(t);

  for (const edition of [1, 2]) {
    await t.test(`the stored history of reslist${edition}`, () => h.inFreshContext(browser, async context => {
      const page = await h.openProgram(context, url, `reslist${edition}`);
      const history = `histori${edition}.dat`;
      await putStored(page, fs.readFileSync(path.join(dir, history)));
      await expectNative(page, dir, history);
    }));
  }

  await t.test('a chosen file, whose name does not tell its edition', () => h.inFreshContext(browser, async context => {
    const page = await h.openProgram(context, url, 'reslist2');
    const chosen = 'aluno 7.dat';
    fs.copyFileSync(path.join(dir, 'histori2.dat'), path.join(dir, chosen));
    await Promise.all([page.waitForNavigation(), page.setInputFiles('#choose-file', {
      name: chosen, mimeType: 'application/octet-stream', buffer: fs.readFileSync(path.join(dir, chosen))})]);
    await h.started(page);
    await expectNative(page, dir, chosen, ['--edition=2']);
  }));

  await t.test('a history file of the other edition is refused on the page', () => h.inFreshContext(browser, async context => {
    const page = await h.openProgram(context, url, 'reslist1');
    await putStored(page, fs.readFileSync(path.join(dir, 'histori2.dat')));
    await page.click('#report-csv');
    await page.waitForFunction(() => !document.getElementById('messages').hidden);
    assert.match(await page.textContent('#messages'),
                 /histori1\.dat: not a history file of edition 1 .*its records fit edition 2/);
  }));
});
