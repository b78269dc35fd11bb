// Pages opened as in a pupil's browser, with no driver attached to them, for the load figures
// (figures.js, compare.js). A driver attached to a page (playwright's, as the tests have it)
// watches the page's requests, scripts and storage from the first moment, and every answer the
// page waits for from the browser comes later under that watch: the service worker's files, the
// stored folder's lock and its database. A program's page waits for several such answers before
// its first frame and a blank page for none, so the driver's share would be counted in the
// page's start. Here Chromium is started with the tests' flags but driven by nobody: its
// debugging port only opens and closes tabs (which attaches to nothing), and each page reports
// what it measured to the server that serves it, which puts the measuring hook and the report
// into every HTML page it serves.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const h = require('./harness');

const settleMs = 1000;   // a page's start is over well before; it reports only then
const reportPath = '/verdanto-figures';
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
               '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
               '.webmanifest': 'application/manifest+json', '.mo': 'application/octet-stream'};

// What each served page reports once it has settled: its program's first frame (null for a page
// with no program) and its first paint, in milliseconds after navigation.
const reporter = `
(() => {
  const paints = [];
  new PerformanceObserver(list => list.getEntries().forEach(e => paints.push(e))).observe({type: 'paint', buffered: true});
  const report = () => {
    const measuring = window.verdantoMeasuring;
    if (document.querySelector('canvas') && measuring && measuring.firstFrameMs === null) return setTimeout(report, 50);
    const firstPaint = paints.find(e => e.name === 'first-paint');
    fetch('${reportPath}', {method: 'POST', body: JSON.stringify({
      page: location.pathname, firstFrameMs: measuring ? measuring.firstFrameMs : null,
      firstPaintMs: firstPaint ? firstPaint.startTime : null})});
  };
  addEventListener('load', () => setTimeout(report, ${settleMs}));
})();`;

// The files of folder on a free port of 127.0.0.1, with the measuring hook and the reporter at
// the head of each HTML page. nextReport() resolves to the next report a page sends.
async function serveMeasured(folder) {
  folder = path.resolve(folder);
  const hook = `<script>\n${fs.readFileSync(path.join(__dirname, 'measuring.js'), 'utf8')}\n${reporter}\n</script>`;
  const waiting = [];
  const server = http.createServer((request, response) => {
    if (request.method === 'POST' && request.url === reportPath) {
      let body = '';
      request.on('data', part => { body += part; });
      request.on('end', () => {
        response.end();
        const next = waiting.shift();
        if (next) next(JSON.parse(body));
      });
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://here').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.statusCode = 404;
      return response.end();
    }
    const modified = fs.statSync(file).mtime.toUTCString();
    if (request.headers['if-modified-since'] === modified) {
      response.statusCode = 304;
      return response.end();
    }
    response.setHeader('Content-Type', types[path.extname(file)] || 'application/octet-stream');
    response.setHeader('Last-Modified', modified);
    const bytes = fs.readFileSync(file);
    response.end(file.endsWith('.html') ? bytes.toString('utf8').replace('<head>', `<head>\n${hook}`) : bytes);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    nextReport: () => new Promise(resolve => waiting.push(resolve)),
    stop: () => new Promise(resolve => { server.closeAllConnections(); server.close(resolve); }),
  };
}

// Chromium with a profile folder of its own and no driver. measure(server, page, figure) opens
// the page in a new tab, waits for its report, closes the tab and gives the figure reported
// (firstFrameMs or firstPaintMs).
async function launchUnattended(profile) {
  const browser = spawn(h.launchOptions.executablePath, [
    ...h.launchOptions.args, '--headless', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    '--no-first-run', '--no-default-browser-check', '--window-size=1024,800', 'about:blank',
  ], {stdio: 'ignore', env: h.launchOptions.env});
  const portFile = path.join(profile, 'DevToolsActivePort');   // written once the port is open
  let port = null;
  for (let i = 0; i < 200 && port === null; ++i) {
    if (browser.exitCode !== null) throw new Error(`chromium ended at its start (status ${browser.exitCode})`);
    if (fs.existsSync(portFile)) port = Number(fs.readFileSync(portFile, 'utf8').split('\n')[0]) || null;
    if (port === null) await new Promise(resolve => setTimeout(resolve, 50));
  }
  if (port === null) { browser.kill(); throw new Error('chromium opened no debugging port'); }
  const endpoint = `http://127.0.0.1:${port}/json`;
  return {
    async measure(server, page, figure) {
      const reported = server.nextReport();
      const tab = await (await fetch(`${endpoint}/new?${server.url}/${page}`, {method: 'PUT'})).json();
      try {
        const report = await reported;
        if (report[figure] === null) throw new Error(`${page} reported no ${figure}`);
        return report[figure];
      } finally {
        // Closed when gone from the browser's list: a simulation's page lets the stored folder go
        // only then, and the next simulation's page would wait for it.
        await fetch(`${endpoint}/close/${tab.id}`);
        for (let i = 0; i < 100; ++i) {
          const tabs = await (await fetch(`${endpoint}/list`)).json();
          if (!tabs.some(t => t.id === tab.id)) break;
          await new Promise(resolve => setTimeout(resolve, 20));
        }
      }
    },
    close: () => new Promise(resolve => {
      if (browser.exitCode !== null || browser.signalCode !== null) return resolve();
      browser.on('exit', resolve);
      browser.kill();
    }),
  };
}

module.exports = {serveMeasured, launchUnattended};
