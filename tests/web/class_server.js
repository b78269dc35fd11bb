// What the class server's tests share: a class folder, the server started on it as a user
// other than root (the server refuses root; a test run as root starts it as nobody), its
// first line read (the address), the teacher key read where it is kept, requests as a page or a client of the
// test's own makes them (from a chosen loopback address), records made as the programs write
// them, and the folder's files read back.
'use strict';
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const h = require('./harness');

const nativeBuild = process.env.VERDANTO_NATIVE_BUILD || path.join(__dirname, '..', '..', 'build');
const builtServer = path.join(nativeBuild, 'server', 'verdanto-server');
const builtFaultLibrary = path.join(nativeBuild, 'tests', 'faults', 'liblock_faults.so');
const recordSize = {1: 77, 2: 76};
const asRoot = process.getuid && process.getuid() === 0;
const nobody = 65534;

// Whether the server's user (run by root, the server runs as nobody) reaches the program, the
// site and the scratch folders.
function nobodyReaches(program, site, scratch) {
  return spawnSync('setpriv', [`--reuid=${nobody}`, `--regid=${nobody}`, '--clear-groups', 'sh', '-c',
                               'test -x "$1" && test -r "$2/index.html" && cd "$3"', 'reach',
                               program, site, scratch]).status === 0;
}

// A checkout under /root is out of nobody's reach: the program, the fault library and the site
// are then copied into a folder of /tmp that it reaches, which also holds the scratch folders
// of these tests, and which goes when they end.
function staged() {
  const plain = {serverProgram: builtServer, faultLibrary: builtFaultLibrary};
  if (!asRoot || !fs.existsSync(builtServer) || nobodyReaches(builtServer, h.site, require('os').tmpdir()))
    return plain;
  const folder = fs.mkdtempSync('/tmp/verdanto-class-tests-');
  fs.chmodSync(folder, 0o755);
  process.on('exit', () => fs.rmSync(folder, {recursive: true, force: true}));
  const serverProgram = path.join(folder, 'verdanto-server');
  fs.copyFileSync(builtServer, serverProgram);
  fs.chmodSync(serverProgram, 0o755);
  const faultLibrary = path.join(folder, 'liblock_faults.so');
  if (fs.existsSync(builtFaultLibrary)) fs.copyFileSync(builtFaultLibrary, faultLibrary);
  const site = path.join(folder, 'site');
  fs.cpSync(h.site, site, {recursive: true});
  spawnSync('chmod', ['-R', 'a+rX', site]);
  h.site = site;
  const scratch = path.join(folder, 'tmp');
  fs.mkdirSync(scratch, {mode: 0o1777});
  fs.chmodSync(scratch, 0o1777);
  process.env.TMPDIR = scratch;
  return {serverProgram, faultLibrary};
}
const {serverProgram, faultLibrary} = staged();

// Why the server cannot be started here, or false.
function cannotStart() {
  if (!fs.existsSync(serverProgram)) return `no ${serverProgram}: build verdanto-server`;
  if (asRoot && !nobodyReaches(serverProgram, h.site, require('os').tmpdir()))
    return `the server's user (nobody) cannot reach ${serverProgram}, ${h.site} or ${require('os').tmpdir()}`;
  return false;
}
const unreachable = cannotStart();

// A class folder that the server's user owns.
function classFolder() {
  const folder = h.scratchFolder('class');
  if (asRoot) fs.chownSync(folder, nobody, nobody);
  return folder;
}

// Runs the server's command as the server's user; the process, and its output as it comes.
function spawnServer(args, env = {}) {
  const [command, commandArgs] = asRoot
    ? ['setpriv', [`--reuid=${nobody}`, `--regid=${nobody}`, '--clear-groups', serverProgram, ...args]]
    : [serverProgram, args];
  const child = spawn(command, commandArgs, {env: {...process.env, LANG: 'C.UTF-8', ...env},
                                             stdio: ['ignore', 'pipe', 'pipe']});
  child.output = '';
  child.stdout.on('data', d => { child.output += d; });
  child.stderr.on('data', d => { child.output += d; });
  child.ended = new Promise(resolve => child.on('exit', (code, signal) => resolve({code, signal})));
  return child;
}

// The server on the folder, once it said where it serves; key as it printed it at its first
// start (or as kept). fault: a LOCK_FAULT of the fault library.
async function startServer(folder, {port = null, fault = null, site = h.site, extra = []} = {}) {
  port = port || await h.freePort();
  // A sanitizer's run-time must come first among the libraries; here the stand-in does.
  const asan = process.env.ASAN_OPTIONS ? `${process.env.ASAN_OPTIONS}:` : '';
  const env = fault ? {LD_PRELOAD: faultLibrary, LOCK_FAULT: fault, ASAN_OPTIONS: `${asan}verify_asan_link_order=0`} : {};
  const child = spawnServer(['--folder', folder, '--site', site, '--port', String(port), ...extra], env);
  for (let i = 0; i < 200 && !child.output.includes('\n') && child.exitCode === null; ++i)
    await new Promise(r => setTimeout(r, 25));
  const first = child.output.split('\n')[0];
  if (!first.includes(`http://127.0.0.1:${port}/`)) throw new Error(`the server did not start: ${child.output}`);
  // Printed only to a terminal: the test reads it where it is kept.
  return {
    child, port, url: `http://127.0.0.1:${port}`,
    key: fs.readFileSync(path.join(folder, 'teacher.key'), 'utf8').trim(),
    stop: async () => { if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM'); return child.ended; },
    kill: async () => { if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL'); return child.ended; },
  };
}

// One HTTP request; resolves to {status, body (Buffer)} or {error} when no answer came.
function request(port, pathname, {method = 'GET', body = null, key = null, from = '127.0.0.1', headers = {}} = {}) {
  return new Promise(resolve => {
    const all = {...headers};
    if (key) all.Authorization = `Bearer ${key}`;
    if (body) all['Content-Length'] = body.length;
    const req = http.request({host: '127.0.0.1', port, path: pathname, method, headers: all,
                              localAddress: from, agent: false}, res => {
      const parts = [];
      res.on('data', d => parts.push(d));
      res.on('end', () => resolve({status: res.statusCode, body: Buffer.concat(parts)}));
      res.on('error', error => resolve({error}));
    });
    req.on('error', error => resolve({error}));
    req.setTimeout(20000, () => req.destroy(new Error('timeout')));
    if (body) req.write(body);
    req.end();
  });
}

function sendTrial(port, edition, name, record, options = {}) {
  return request(port, `/class/trial?edition=${edition}&name=${name}`, {method: 'POST', body: record, ...options});
}

// Text in the code page the records keep (437): ASCII and the accented letters of Portuguese
// names that it has.
const cp437 = {'Ç': 0x80, 'ü': 0x81, 'é': 0x82, 'â': 0x83, 'à': 0x85, 'ç': 0x87, 'ê': 0x88,
               'É': 0x90, 'ô': 0x93, 'á': 0xA0, 'í': 0xA1, 'ó': 0xA2, 'ú': 0xA3};
function codePage(text) {
  return Buffer.from([...text].map(ch => ch.charCodeAt(0) < 0x80 ? ch.charCodeAt(0) : cp437[ch]));
}

// A record as the programs write it: the texts in their fields, zeros behind.
function record(edition, {nro = '7  ', nome = 'Kid', a = '70', b = '0.5', c = '0', prob = '3', result = '0'} = {}) {
  const r = Buffer.alloc(recordSize[edition]);
  const put = (at, text) => codePage(text).copy(r, at);
  put(0, nro); put(4, nome); put(40, a); put(48, b); put(56, c); put(64, prob);
  put(edition === 1 ? 67 : 66, result);
  return r;
}

function readFile(folder, name) {
  const file = path.join(folder, name);
  return fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
}

// The history's records, each as a latin1 string, for counting.
function records(folder, edition) {
  const bytes = readFile(folder, `histori${edition}.dat`);
  const out = [];
  for (let at = 0; at + recordSize[edition] <= bytes.length; at += recordSize[edition])
    out.push(bytes.subarray(at, at + recordSize[edition]).toString('latin1'));
  return {out, torn: bytes.length % recordSize[edition]};
}

function countOf(list, item) { return list.filter(x => x === item).length; }

module.exports = {unreachable, classFolder, startServer, spawnServer, request, sendTrial, record, readFile, records,
                  countOf, recordSize, serverProgram, faultLibrary, asRoot, nobody, freePort: h.freePort};
