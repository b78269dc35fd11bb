// Pupils' pages in class mode, served by the class server: several pupils at once in browsers
// of their own, both editions, the teacher watching; a network cut and a killed server in the
// middle of a class; and the pages through HTTPS from Debian's nginx in front of the server.
// Each finished trial reaches the class history once, byte for byte what the native program
// writes for the same keys, and a page says a trial is sent only once the server has it.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const h = require('./harness');
const c = require('./class_server');

const recordSize = c.recordSize;

// A growsim1 session: pupil nro, name, problem 3 from the menu, a trial for each B (A 70, C 0;
// every one of them grows, each to its own height).
function growsim1Keys(nro, name, bs) {
  const keys = ['Enter', 'Space', 'Space', 'Space', 'Space', 'Enter', {text: nro}, 'Enter', {text: name}, 'Enter'];
  bs.forEach((b, i) => keys.push({text: '70'}, 'Enter', {text: b}, 'Enter', {text: '0'}, 'Enter', 'Space',
                                 {retry: i < bs.length - 1 ? 'S' : 'N'}));
  return [...keys, 'Space', 'S', 'S'];
}
// A growsim2 session: problem 1, a trial for each C (A 0, B 50).
function growsim2Keys(nro, name, cs) {
  const keys = ['Enter', 'Enter', {text: nro}, 'Enter', {text: name}, 'Enter'];
  cs.forEach((q, i) => keys.push({text: '0'}, 'Enter', {text: '50'}, 'Enter', {text: q}, 'Enter',
                                 {retry: i < cs.length - 1 ? 'S' : 'N'}));
  return [...keys, 'S', 'S'];
}
// The answers to the retry question, which finish the trials, are marked {retry: KEY}; the
// keys as the harness presses them.
const isRetry = key => typeof key === 'object' && key.retry !== undefined;
const plain = keys => keys.map(k => isRetry(k) ? k.retry : k);

function recordsOf(bytes, edition) {
  const out = [];
  for (let at = 0; at + recordSize[edition] <= bytes.length; at += recordSize[edition])
    out.push(bytes.subarray(at, at + recordSize[edition]).toString('latin1'));
  return out;
}

const sentCount = page => page.evaluate(() => verdanto.classStatus().sent);
const unsentCount = page => page.evaluate(() => verdanto.classStatus().unsent);
const classLine = page => page.textContent('#class-status');

// Plays the keys on the page: after each retry answer the trial is appended (the last one,
// whose answer ends the session, once the program has gone on to its end), and once the server
// has it the teacher's page shows it within a second.
async function playWatched(page, keys, name, teacher) {
  let trials = 0;
  const sentAndShown = async () => {
    await page.waitForFunction(n => verdanto.classStatus().sent > n, trials, {timeout: 20000, polling: 10});
    trials = await sentCount(page);
    await teacher.waitForFunction(([who, n]) => professor.names().filter(x => x === who).length >= n,
                                  [name, trials], {timeout: 1000, polling: 20});
  };
  for (const key of keys) {
    await h.press(page, plain([key]));
    if (isRetry(key) && key.retry === 'S') await sentAndShown();
  }
  await sentAndShown();
  return trials;
}

async function openTeacher(context, url, key) {
  const teacher = await context.newPage();
  await teacher.goto(`${url}/professor.html`);
  await teacher.fill('#key', 'not the key');
  await teacher.click('button[type=submit]');
  await teacher.waitForSelector('#key-refused:not([hidden])');
  await teacher.fill('#key', key);
  await teacher.click('button[type=submit]');
  await teacher.waitForSelector('#class-view:not([hidden])');
  return teacher;
}

test('a class at once: each trial in the class history once, the five best in the class table, the teacher sees each within a second', {skip: c.unreachable}, async t => {
  const folder = c.classFolder();
  const server = await c.startServer(folder);
  const browser = await h.launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const pupils = [
    {program: 'growsim1', edition: 1, name: 'Inês Gonçalves', keys: growsim1Keys('42', 'Inês Gonçalves', ['0.3', '0.38', '0.44'])},
    {program: 'growsim1', edition: 1, name: 'José Araújo', keys: growsim1Keys('7', 'José Araújo', ['0.35', '0.39', '0.45'])},
    {program: 'growsim2', edition: 2, name: 'Cecília Antunes', keys: growsim2Keys('13', 'Cecília Antunes', ['0.1', '0.02'])},
  ];
  const teacherContext = await browser.newContext();
  const teacher = await openTeacher(teacherContext, server.url, server.key);
  const contexts = await Promise.all(pupils.map(() => browser.newContext()));
  await Promise.all(pupils.map(async (pupil, i) => {
    await contexts[i].addInitScript({path: path.join(__dirname, 'measuring.js')});
    const page = await h.openProgram(contexts[i], server.url, pupil.program);
    pupil.sent = await playWatched(page, pupil.keys, pupil.name, teacher);
    assert.strictEqual(await h.exitStatus(page), 0);
    assert.strictEqual(await unsentCount(page), 0);
    assert.match(await classLine(page), new RegExp(`Turma: ${pupil.sent} ensaios enviados`));
  }));

  // The native program with the same keys, each pupil in a folder of its own; the first
  // edition's pupils also one after the other in one folder, for the table of all of them.
  const together = h.scratchFolder('together');
  for (const pupil of pupils) {
    const native = h.playHeadless(pupil.program, plain(pupil.keys));
    t.after(native.cleanup);
    assert.strictEqual(native.status, 0, native.output);
    pupil.records = recordsOf(native.read(`histori${pupil.edition}.dat`), pupil.edition);
    assert.strictEqual(pupil.sent, pupil.records.length);
    if (pupil.edition === 1) {
      const previous = fs.existsSync(path.join(together, 'flor.pic')) ? {'flor.pic': fs.readFileSync(path.join(together, 'flor.pic'))} : {};
      const again = h.playHeadless(pupil.program, plain(pupil.keys), {files: previous});
      fs.writeFileSync(path.join(together, 'flor.pic'), again.read('flor.pic'));
      again.cleanup();
    }
  }
  for (const edition of [1, 2]) {
    const {out, torn} = c.records(folder, edition);
    assert.strictEqual(torn, 0);
    const mine = pupils.filter(p => p.edition === edition);
    assert.strictEqual(out.length, mine.reduce((n, p) => n + p.records.length, 0));
    for (const pupil of mine) {
      const inClass = out.filter(r => pupil.records.includes(r));
      assert.deepStrictEqual(inClass, pupil.records, `${pupil.name}: each trial once, in order, as the native program writes it`);
    }
  }
  assert.deepStrictEqual(c.readFile(folder, 'flor.pic'), fs.readFileSync(path.join(together, 'flor.pic')),
                         'the class table holds the five best of all pupils');
});

test('a network cut and a killed server mid-class: every trial once, and the page never says one is sent before it is', {skip: c.unreachable}, async t => {
  const folder = c.classFolder();
  let server = await c.startServer(folder);
  const browser = await h.launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const keys = growsim2Keys('5', 'Açucena Brás', ['0.1', '0.02', '0.03', '0.04']);
  const native = h.playHeadless('growsim2', plain(keys));
  t.after(native.cleanup);
  const wanted = recordsOf(native.read('histori2.dat'), 2);
  const context = await browser.newContext();
  await context.addInitScript({path: path.join(__dirname, 'measuring.js')});
  let page = await h.openProgram(context, server.url, 'growsim2');
  const trialEnds = [];
  keys.forEach((k, i) => { if (isRetry(k)) trialEnds.push(i); });
  const upTo = n => plain(keys.slice(n === 0 ? 0 : trialEnds[n - 1] + 1, trialEnds[n] + 1));

  await h.press(page, upTo(0));
  await page.waitForFunction(() => verdanto.classStatus().sent === 1);

  await context.setOffline(true);
  await h.press(page, upTo(1));
  await page.waitForFunction(() => verdanto.classStatus().unsent === 1);
  assert.match(await classLine(page), /1 ensaio por enviar/);
  await new Promise(r => setTimeout(r, 1500));   // retries meanwhile find no network
  assert.strictEqual(await sentCount(page), 1);
  assert.strictEqual(c.records(folder, 2).out.length, 1);
  await context.setOffline(false);
  await page.waitForFunction(() => verdanto.classStatus().unsent === 0, null, {timeout: 15000});
  assert.strictEqual(await sentCount(page), 2);

  // The server killed; a trial finished meanwhile, and the tab closed with it unsent, as a
  // laptop is closed; the server back, and the page opened again sends it.
  const port = server.port;
  await server.kill();
  await h.press(page, upTo(2));
  await page.waitForFunction(() => verdanto.classStatus().unsent === 1);
  await new Promise(r => setTimeout(r, 1000));
  assert.strictEqual(await sentCount(page), 2);
  await page.close();
  server = await c.startServer(folder, {port});
  page = await h.openProgram(context, server.url, 'growsim2');
  await page.waitForFunction(() => verdanto.classStatus().unsent === 0, null, {timeout: 15000});
  // The rest of the session in the page opened again: its keys start a new session, whose
  // first trial is the fourth.
  await h.press(page, plain(growsim2Keys('5', 'Açucena Brás', ['0.04'])));
  assert.strictEqual(await h.exitStatus(page), 0);
  await page.waitForFunction(() => verdanto.classStatus().unsent === 0, null, {timeout: 15000});
  assert.deepStrictEqual(c.records(folder, 2), {out: wanted, torn: 0});
});

// The server killed after the record reached its disk and before it answered: the page does
// not say the trial is sent, sends it again to the server restarted, and it is there once.
test('a server killed between storing a trial and answering: the page says it waits, and the trial is kept once', {skip: c.unreachable}, async t => {
  const folder = c.classFolder();
  await (await c.startServer(folder)).stop();   // the folder's files made, so the syncs counted are the append's
  let server = await c.startServer(folder, {fault: 'kill_after_sync:2'});
  const browser = await h.launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const keys = growsim2Keys('8', 'Amélia Simões', ['0.1']);
  const context = await browser.newContext();
  await context.addInitScript({path: path.join(__dirname, 'measuring.js')});
  const page = await h.openProgram(context, server.url, 'growsim2');
  await h.press(page, plain(keys));
  assert.strictEqual(await h.exitStatus(page), 0);
  assert.strictEqual((await server.child.ended).signal, 'SIGKILL');
  await page.waitForFunction(() => verdanto.classStatus().unsent === 1);
  assert.strictEqual(await sentCount(page), 0);
  assert.match(await classLine(page), /1 ensaio por enviar/);
  assert.strictEqual(c.records(folder, 2).out.length, 1, 'the record reached the disk before the server died');
  server = await c.startServer(folder, {port: server.port});
  await page.waitForFunction(() => verdanto.classStatus().sent === 1, null, {timeout: 15000});
  const native = h.playHeadless('growsim2', plain(keys));
  t.after(native.cleanup);
  assert.deepStrictEqual(c.readFile(folder, 'histori2.dat'), native.read('histori2.dat'));
});

// Debian's nginx in front of the server for HTTPS with a certificate of its own making.
test('a page through HTTPS from nginx plays a trial that reaches the class folder', {skip: c.unreachable}, async t => {
  if (spawnSync('nginx', ['-v']).error) return t.skip('nginx is not installed');
  const folder = c.classFolder();
  const server = await c.startServer(folder, {extra: ['--behind-proxy']});
  const proxy = h.scratchFolder('nginx');
  const port = await c.freePort();
  const openssl = spawnSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=127.0.0.1',
                                        '-keyout', path.join(proxy, 'key.pem'), '-out', path.join(proxy, 'cert.pem')]);
  assert.strictEqual(openssl.status, 0, String(openssl.stderr));
  fs.writeFileSync(path.join(proxy, 'nginx.conf'), `
worker_processes 1;
error_log ${proxy}/error.log;
pid ${proxy}/nginx.pid;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path ${proxy}/body;
  proxy_temp_path ${proxy}/proxy;
  fastcgi_temp_path ${proxy}/fastcgi;
  uwsgi_temp_path ${proxy}/uwsgi;
  scgi_temp_path ${proxy}/scgi;
  server {
    listen 127.0.0.1:${port} ssl;
    ssl_certificate ${proxy}/cert.pem;
    ssl_certificate_key ${proxy}/key.pem;
    location / {
      proxy_pass http://127.0.0.1:${server.port};
      proxy_set_header X-Real-IP $remote_addr;
      proxy_set_header Host $host;
    }
  }
}
`);
  const nginx = spawn('nginx', ['-p', proxy, '-c', path.join(proxy, 'nginx.conf'), '-g', 'daemon off;'], {stdio: 'ignore'});
  const nginxEnded = new Promise(resolve => nginx.on('exit', resolve));
  const browser = await h.launchBrowser();
  t.after(async () => { await browser.close(); nginx.kill('SIGTERM'); await nginxEnded; await server.stop(); });
  const context = await browser.newContext({ignoreHTTPSErrors: true});
  await context.addInitScript({path: path.join(__dirname, 'measuring.js')});
  let page = null;
  for (let i = 0; i < 50 && !page; ++i) {
    try {
      page = await h.openProgram(context, `https://127.0.0.1:${port}`, 'growsim2');
    } catch (error) {
      await new Promise(r => setTimeout(r, 100));
    }
  }
  assert.ok(page, 'the page came through nginx');
  const keys = plain(growsim2Keys('3', 'Inês Gonçalves', ['0.1']));
  await h.press(page, keys);
  assert.strictEqual(await h.exitStatus(page), 0);
  await page.waitForFunction(() => verdanto.classStatus().sent === 1, null, {timeout: 15000});
  const native = h.playHeadless('growsim2', keys);
  t.after(native.cleanup);
  assert.deepStrictEqual(c.readFile(folder, 'histori2.dat'), native.read('histori2.dat'));
});
