// What the browser tests and the figures script share: the site served on 127.0.0.1, Debian's
// Chromium driven by playwright-core, every page with the measuring hook (measuring.js), keys
// pressed as a pupil presses them (each one only when the program waits for it), the canvas
// read back, and the same keys played by the native headless backend for the reference.
'use strict';
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const {chromium} = require('playwright-core');

const source = path.resolve(__dirname, '..', '..');
const site = process.env.VERDANTO_WEB_SITE || path.join(source, 'build-web', 'site');
const nativeBuild = process.env.VERDANTO_NATIVE_BUILD || path.join(source, 'build');
const chromiumPath = process.env.VERDANTO_CHROMIUM || findChromium();
const shippedData = ['VERDANTO.CRD', 'PLANTA.IMG', 'FLOR.IMG'];
const measuringHook = {path: path.join(__dirname, 'measuring.js')};

// The chromium on PATH. Debian's is a wrapper script that adds flags of its own; the browser
// itself lies beside it in /usr/lib/chromium, and that is what playwright must start.
function findChromium() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
    } catch (error) {
      continue;
    }
    const real = fs.realpathSync(candidate);
    const isScript = fs.readFileSync(real).subarray(0, 2).toString() === '#!';
    const debianBinary = '/usr/lib/chromium/chromium';
    return isScript && fs.existsSync(debianBinary) ? debianBinary : real;
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

function scratchFolder(what) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `verdanto-web-${what}-`));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function connects(port) {
  return new Promise(resolve => {
    const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

// The site (or a copy of it in folder) on a free port of 127.0.0.1; stop() ends the server by
// its process id.
async function serveSite(folder = site) {
  if (!fs.existsSync(path.join(folder, 'index.html'))) throw new Error(`no site in ${folder}: run scripts/web --build`);
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, String(port)],
                       {stdio: 'ignore'});
  for (let i = 0; i < 100 && !(await connects(port)); ++i) await new Promise(r => setTimeout(r, 50));
  return {
    url: `http://127.0.0.1:${port}`,
    stop: () => new Promise(resolve => {
      if (server.exitCode !== null || server.signalCode !== null) return resolve();   // stopped already
      server.on('exit', resolve);
      server.kill();
    }),
  };
}

// Chromium keeps a socket in its temporary folder, and a socket's path has a short limit (about
// 100 bytes): under a deep build folder's TMPDIR it would not start. Its temporary files go to
// the system's own folder instead.
const browserTemp = os.tmpdir().length > 40 && fs.existsSync('/tmp') ? '/tmp' : os.tmpdir();

const launchOptions = {
  executablePath: chromiumPath,
  headless: true,
  // As root Chromium runs only without its sandbox.
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  env: {...process.env, TMPDIR: browserTemp},
};
const viewport = {width: 1024, height: 800};

function launchBrowser() { return chromium.launch(launchOptions); }

// The site served and a browser started for one test, both ended when the test ends.
async function siteInBrowser(t) {
  const server = await serveSite();
  let browser = null;
  // Registered before the browser starts, so that a browser that fails to start never leaves
  // the server running (and the test run waiting for it).
  t.after(async () => {
    if (browser) await browser.close();
    await server.stop();
  });
  browser = await launchBrowser();
  return {url: server.url, browser};
}

// A fresh browser context (no storage shared with another) for the duration of body(context);
// options as a browser context takes them (a phone's, a locale).
async function inFreshContext(browser, body, options = {}) {
  const context = await browser.newContext(options);
  await context.addInitScript(measuringHook);
  try {
    return await body(context);
  } finally {
    await context.close();
  }
}

// A browser with a profile folder of its own, which survives closing it.
async function launchWithProfile(profile) {
  const context = await chromium.launchPersistentContext(profile, {...launchOptions, viewport, acceptDownloads: true});
  await context.addInitScript(measuringHook);
  return context;
}

// Once the page has shown its program's first picture.
function started(page, timeout = 20000) {
  return page.waitForFunction(() => verdantoMeasuring.firstFrameMs !== null, null, {timeout});
}

// The errors that a page threw and nothing caught, from its opening on.
const errorsOfPages = new WeakMap();
function watchErrors(page, program) {
  const errors = [];
  errorsOfPages.set(page, errors);
  page.on('pageerror', error => {
    errors.push(error.message);
    console.error(`${program}: ${error.message}`);
  });
}
function pageErrors(page) { return errorsOfPages.get(page) || []; }

// A program's page at the tests' viewport (or at the context's own, for a phone's), once it
// has shown its first picture.
async function openProgram(context, url, program, {ownViewport = false} = {}) {
  const page = await context.newPage();
  if (!ownViewport) await page.setViewportSize(viewport);
  watchErrors(page, program);
  await page.goto(`${url}/${program}.html`);
  await started(page);
  return page;
}

// A phone as a pupil holds it: 390 x 844 CSS pixels at three device pixels each, a touch
// screen, and a browser in Portuguese.
const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
               locale: 'pt-PT'};

// A key is a key name of the key script (Enter, Space, Esc, ...), a single character, or
// {text: '...'}, typed one character at a time.
const browserNames = {Esc: 'Escape', Space: ' ', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
                      Right: 'ArrowRight', PgUp: 'PageUp', PgDn: 'PageDown'};

function scriptOf(keys) {
  return keys.map(k => typeof k === 'string' ? k : JSON.stringify(k.text)).join(' ');
}

function characters(keys) {
  const out = [];
  for (const k of keys) {
    if (typeof k === 'string') out.push(k.length === 1 ? k : browserNames[k] || k);
    else out.push(...[...k.text]);
  }
  return out;
}

async function untilReady(page, timeout = 30000) {
  await page.waitForFunction(() => verdanto.ready(), null, {timeout, polling: 10});
}

// Presses each key once the program waits for it.
async function press(page, keys) {
  for (const key of characters(keys)) {
    await untilReady(page);
    if (key.length === 1 && key.charCodeAt(0) > 0x7E) await page.keyboard.type(key);
    else await page.keyboard.press(key === ' ' ? 'Space' : key);
  }
}

// The canvas as RGB bytes, once the program waits with all it drew shown.
async function canvasRgb(page) {
  await untilReady(page);
  const {width, height, data} = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return {width: canvas.width, height: canvas.height, data: btoa(text)};
  });
  return {width, height, rgb: Buffer.from(data, 'base64')};
}

// The page's history file as its program's file system holds it in the stored folder; empty
// when there is none.
async function storedHistory(page) {
  return Buffer.from(await page.evaluate(() => {
    try {
      return Array.from(Module.FS.readFile(`/store/${document.body.dataset.history}`));
    } catch (error) {
      return [];
    }
  }));
}

// A file as the browser's storage holds it (IndexedDB, as the page's file system writes it
// there), read past the program's own copy in memory; null when it holds none.
async function fileInStorage(page, name) {
  const bytes = await page.evaluate(name => new Promise((resolve, reject) => {
    const request = indexedDB.open('/store');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
      const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(`/store/${name}`);
      get.onerror = () => { db.close(); reject(get.error); };
      get.onsuccess = () => { db.close(); resolve(get.result ? Array.from(get.result.contents) : null); };
    };
  }), name);
  return bytes === null ? null : Buffer.from(bytes);
}

// The program's exit status, once it has ended and its files are stored.
async function exitStatus(page, timeout = 30000) {
  await page.waitForFunction(() => verdanto.figures.exitStatus !== null && verdanto.stored(), null,
                             {timeout, polling: 20});
  return page.evaluate(() => verdanto.figures.exitStatus);
}

// The same keys on the native headless backend, in a folder with the shipped data (less those
// named in without) and the given files; the snapshot (when named) is taken when the program next waits after the keys.
function playHeadless(program, keys, {files = {}, without = [], snapshot = null} = {}) {
  const dir = scratchFolder(program);
  for (const name of shippedData)
    if (!without.includes(name)) fs.copyFileSync(path.join(source, 'data', name), path.join(dir, name));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  fs.writeFileSync(path.join(dir, 'keys.txt'), scriptOf(keys) + (snapshot ? ` @snap ${snapshot}` : '') + '\n');
  const folder = program.startsWith('growsim') ? 'sim' : 'lister';
  const run = spawnSync(path.join(nativeBuild, folder, program), [], {
    cwd: dir, encoding: 'latin1', timeout: 60000,
    env: {...process.env, VERDANTO_BACKEND: 'headless', VERDANTO_KEYS: 'keys.txt'},
  });
  const read = name => fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name)) : null;
  const result = {status: run.status, output: run.stdout + run.stderr, read};
  result.cleanup = () => fs.rmSync(dir, {recursive: true, force: true});
  return result;
}

// The value that p percent of the values do not exceed (the nearest rank), for the figures.
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(p / 100 * sorted.length) - 1)];
}

module.exports = {
  serveSite, freePort, launchBrowser, siteInBrowser, inFreshContext, launchWithProfile, started, openProgram, press, untilReady, canvasRgb,
  storedHistory, fileInStorage, exitStatus, playHeadless, scratchFolder, site, watchErrors, pageErrors, phone,
  percentile, launchOptions,
};
