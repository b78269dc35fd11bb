// The class server on its own, driven by an HTTP client of the test's own: each trial in the
// class history exactly once however the server is stopped, whatever is sent twice, with a
// full disk, beside a second server and a native session; hostile requests write nothing,
// read nothing, and leave the others served.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {spawnSync} = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const h = require('./harness');
const c = require('./class_server');

const source = path.resolve(__dirname, '..', '..');

function stopAfter(t, server) { t.after(() => server.stop()); return server; }

// Sends until the server answers, as the page does; the answer.
async function sendUntilAnswered(port, edition, name, bytes) {
  for (let i = 0; i < 100; ++i) {
    const answer = await c.sendTrial(port, edition, name, bytes);
    if (answer.status === 200) return JSON.parse(answer.body);
    await new Promise(r => setTimeout(r, 50));
  }
  throw new Error('never answered');
}

// Each step of an edition-1 append that qualifies for the score table, as the syncs it makes
// (after a first start that made the folder's files): the journal line, the record, the score
// table's new file, the folder. Killed before and after each, then sent again to a restarted
// server: the trial is in the history once and in the table once, never torn.
test('the server killed at each step of an append keeps the trial exactly once', {skip: c.unreachable}, async t => {
  const steps = [];
  for (const n of [1, 2, 3, 4]) steps.push(`kill_before_sync:${n}`, `kill_after_sync:${n}`);
  for (const fault of steps) {
    await t.test(fault, async st => {
      const folder = c.classFolder();
      const first = await c.startServer(folder);
      await first.stop();
      const trial = c.record(1, {nome: 'Inês', a: '70', b: '0.4', c: '0', result: '3.758m'});
      const faulty = await c.startServer(folder, {fault});
      st.after(() => faulty.kill());
      const cut = await c.sendTrial(faulty.port, 1, 'p0a1-1-0', trial);
      assert.ok(cut.error, `${fault}: no answer from a killed server (${cut.status})`);
      assert.strictEqual((await faulty.child.ended).signal, 'SIGKILL');
      const again = await c.startServer(folder, {port: faulty.port});
      st.after(() => again.stop());
      const answer = await sendUntilAnswered(again.port, 1, 'p0a1-1-0', trial);
      await c.sendTrial(again.port, 1, 'p0a1-1-0', trial);   // and once more, as a second tab would
      const scores = JSON.parse((await c.request(again.port, '/class/scores')).body);
      await again.stop();
      const {out, torn} = c.records(folder, 1);
      assert.strictEqual(torn, 0);
      assert.deepStrictEqual(out, [trial.toString('latin1')], `${fault}: once, answered ${JSON.stringify(answer)}`);
      assert.deepStrictEqual(scores.map(s => [s.nome, s.altura]), [['Inês', '3.758']]);
    });
  }
});

test('a trial sent twice, or by two tabs at once, is written once; another is written too', {skip: c.unreachable}, async t => {
  const folder = c.classFolder();
  const server = stopAfter(t, await c.startServer(folder));
  const trial = c.record(2, {nome: 'Zé', prob: '1'});
  const answers = await Promise.all([1, 2, 3].map(() => c.sendTrial(server.port, 2, 'abc-2-0', trial)));
  assert.deepStrictEqual(answers.map(a => a.status), [200, 200, 200]);
  assert.deepStrictEqual(answers.map(a => JSON.parse(a.body).resent).sort(), [false, true, true]);
  const other = c.record(2, {nome: 'Zé', prob: '1', b: '0.7'});
  assert.strictEqual((await c.sendTrial(server.port, 2, 'abc-2-1', other)).status, 200);
  // The same bytes under another name are another trial (the same pupil typing the same again).
  assert.strictEqual((await c.sendTrial(server.port, 2, 'abc-2-2', trial)).status, 200);
  assert.deepStrictEqual(c.records(folder, 2).out, [trial, other, trial].map(r => r.toString('latin1')));
  const journal = c.readFile(folder, 'histori2.received').toString().trim().split('\n');
  assert.deepStrictEqual(journal.map(line => line.split(' ').slice(0, 3).join(' ')),
                         ['abc-2-0 2 0', 'abc-2-1 2 76', 'abc-2-2 2 152']);
});

test('a second server on the same folder is refused, and the first goes on', {skip: c.unreachable}, async t => {
  const folder = c.classFolder();
  const server = stopAfter(t, await c.startServer(folder));
  const second = c.spawnServer(['--folder', folder, '--site', h.site, '--port', String(await c.freePort())]);
  const {code} = await second.ended;
  assert.strictEqual(code, 1);
  assert.match(second.output, /another verdanto-server already serves the class folder/);
  assert.strictEqual((await c.sendTrial(server.port, 2, 'x-2-0', c.record(2, {prob: '1'}))).status, 200);
});

test('the server refuses to run as root', {skip: !c.asRoot && 'the test does not run as root'}, () => {
  const run = spawnSync(c.serverProgram, ['--folder', c.classFolder(), '--site', h.site], {encoding: 'utf8'});
  assert.strictEqual(run.status, 2);
  assert.match(run.stderr, /does not run as root/);
});

// A small file system for the class folder, filled until a journal line or a record no longer
// fits: the client is told the trial is not stored (507), nothing torn stays, and once room is
// made the same trial goes in once.
test('a full disk: no trial is answered stored until it is, and none is torn or doubled',
     {skip: c.unreachable || (!c.asRoot && 'mounting a small file system needs root')}, async t => {
  const mount = h.scratchFolder('full');
  if (spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=64k,mode=0755', 'tmpfs', mount]).status !== 0)
    return t.skip('this machine does not allow mounting a tmpfs');
  t.after(() => spawnSync('umount', ['-l', mount]));
  const folder = path.join(mount, 'turma');
  fs.mkdirSync(folder);
  fs.chownSync(folder, c.nobody, c.nobody);
  const server = stopAfter(t, await c.startServer(folder));
  fs.writeFileSync(path.join(mount, 'filler'), '');
  try {
    fs.writeFileSync(path.join(mount, 'filler'), Buffer.alloc(1 << 20));
  } catch (error) {
    // The filler takes what room there is.
  }
  const stored = [];
  let refused = null;
  for (let i = 0; i < 200 && !refused; ++i) {
    const trial = c.record(2, {nome: `Aluno ${i}`, prob: '1'});
    const answer = await c.sendTrial(server.port, 2, `full-2-${i}`, trial);
    if (answer.status === 200) stored.push(trial.toString('latin1'));
    else refused = {answer, trial, name: `full-2-${i}`};
  }
  assert.ok(refused, 'the disk filled');
  assert.strictEqual(refused.answer.status, 507);
  assert.deepStrictEqual(c.records(folder, 2), {out: stored, torn: 0});
  fs.truncateSync(path.join(mount, 'filler'), 0);
  assert.strictEqual((await c.sendTrial(server.port, 2, refused.name, refused.trial)).status, 200);
  assert.deepStrictEqual(c.records(folder, 2).out, [...stored, refused.trial.toString('latin1')]);
});

// growsim2 played by the native program in the class folder while the server stores trials
// there, and "Nova turma" in the middle of the native session: every trial of both is in one
// of the two histories once, and the native session's trials after the new class began are in
// the new history, not the one set aside.
test('a native session beside the server, and a new class begun while it plays', {skip: c.unreachable}, async t => {
  const folder = c.classFolder();
  const server = stopAfter(t, await c.startServer(folder));
  const data = h.scratchFolder('data');
  fs.chmodSync(data, 0o755);   // the session runs as the server's user
  for (const name of ['VERDANTO.CRD', 'PLANTA.IMG', 'FLOR.IMG']) fs.copyFileSync(path.join(source, 'data', name), path.join(data, name));
  const nativeTrials = 300;
  let keys = 'Enter Enter "7" Enter "Nativo" Enter\n';
  for (let i = 0; i < nativeTrials; ++i) keys += `"0" Enter "50" Enter "0.${i % 9 + 1}" Enter ${i < nativeTrials - 1 ? 'S' : 'N'}\n`;
  fs.writeFileSync(path.join(data, 'keys.txt'), keys + 'S S\n');
  const {spawn} = require('child_process');
  const program = path.join(process.env.VERDANTO_NATIVE_BUILD || path.join(source, 'build'), 'sim', 'growsim2');
  const args = c.asRoot ? [`--reuid=${c.nobody}`, `--regid=${c.nobody}`, '--clear-groups', program] : [];
  const native = spawn(c.asRoot ? 'setpriv' : program, args, {cwd: folder, stdio: ['ignore', 'ignore', 'pipe'], env: {
    ...process.env, PATH: `${data}:${process.env.PATH}`, VERDANTO_BACKEND: 'headless',
    VERDANTO_KEYS: path.join(data, 'keys.txt'), HOME: folder, XDG_STATE_HOME: path.join(folder, '.state')}});
  let nativeSaid = '';
  native.stderr.on('data', d => { nativeSaid += d; });
  const nativeEnded = new Promise(resolve => native.on('exit', code => resolve(code)));
  let sent = 0, newClass = null;
  const mine = [];
  while (native.exitCode === null) {
    const trial = c.record(2, {nome: `Rede ${sent}`, prob: '2'});
    if ((await c.sendTrial(server.port, 2, `net-2-${sent}`, trial)).status === 200) mine.push(trial.toString('latin1'));
    ++sent;
    if (!newClass && c.records(folder, 2).out.length >= 30) {
      const answer = await c.request(server.port, '/teacher/new-class', {method: 'POST', key: server.key});
      assert.strictEqual(answer.status, 200, String(answer.body));
      newClass = JSON.parse(answer.body).set_aside;
    }
  }
  assert.strictEqual(await nativeEnded, 0);
  assert.ok(newClass, 'the new class began while the native session played');
  const asideName = newClass.find(n => n.startsWith('histori2') && n.endsWith('.dat'));
  const aside = c.records(folder, 2);
  const old = (() => {
    const bytes = c.readFile(folder, asideName);
    const out = [];
    for (let at = 0; at + 76 <= bytes.length; at += 76) out.push(bytes.subarray(at, at + 76).toString('latin1'));
    return out;
  })();
  const all = [...old, ...aside.out];
  const isNative = r => r.startsWith('7  \0Nativo');
  assert.strictEqual(all.filter(isNative).length, nativeTrials, `every native trial once: ${nativeSaid}`);
  assert.ok(aside.out.filter(isNative).length > 0, 'the native session went on in the new history');
  for (const r of mine) assert.strictEqual(c.countOf(all, r), 1);
  assert.strictEqual(all.length, nativeTrials + mine.length);
});

// A raw request on its own connection; the answer's status line and body.
function rawRequest(port, text, from = '127.0.0.1') {
  return new Promise(resolve => {
    const socket = net.connect({port, host: '127.0.0.1', localAddress: from}, () => socket.write(text));
    let got = '';
    socket.on('data', d => { got += d.toString('latin1'); });
    socket.on('end', () => resolve(got));
    socket.on('error', () => resolve(got));
    socket.setTimeout(10000, () => socket.destroy());
  });
}

test('hostile requests write nothing, read nothing, and the others are served', {skip: c.unreachable}, async t => {
  const folder = c.classFolder();
  // A site of its own with a link planted in it, to a file outside.
  const site = h.scratchFolder('site');
  fs.writeFileSync(path.join(site, 'index.html'), '<html></html>');
  fs.writeFileSync(path.join(os.tmpdir(), 'outside-secret.txt'), 'secret');
  fs.symlinkSync(path.join(os.tmpdir(), 'outside-secret.txt'), path.join(site, 'link.html'));
  fs.chmodSync(site, 0o755);
  const server = stopAfter(t, await c.startServer(folder, {site, extra: ['--per-address', '8']}));
  const trial = c.record(1, {nome: 'Boa', b: '0.6', result: '1.000m'});
  assert.strictEqual((await c.sendTrial(server.port, 1, 'good-1-0', trial)).status, 200);
  const before = {h1: c.readFile(folder, 'histori1.dat'), h2: c.readFile(folder, 'histori2.dat'),
                  flor: c.readFile(folder, 'flor.pic'), j1: c.readFile(folder, 'histori1.received')};

  const records = [
    ['a record of the other edition', 1, c.record(2)],
    ['a record one byte short', 1, trial.subarray(0, 76)],
    ['a field that never ends', 1, Buffer.alloc(77, 0x41)],
    ['a problem that does not exist', 1, c.record(1, {prob: '9'})],
    ['a quantity that is not a number', 2, c.record(2, {a: '1e9'})],
    ['an oversized body', 1, Buffer.alloc(100000, 0x41)],
  ];
  for (const [what, edition, bytes] of records) {
    const answer = await c.sendTrial(server.port, edition, `bad-${edition}-${bytes.length}`, bytes);
    assert.ok([413, 422].includes(answer.status) || answer.error, `${what}: ${answer.status}`);
  }
  for (const name of ['', 'A-1', '../../x', 'x'.repeat(81), 'a%2F..%2Fb'])
    assert.strictEqual((await c.sendTrial(server.port, 1, name, trial)).status, 400, `name ${name}`);
  assert.strictEqual((await c.sendTrial(server.port, 3, 'ok-3-0', trial)).status, 400);

  for (const pathname of ['/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/data/../../x', '/link.html',
                          '/.hidden', '/teacher.key', '/histori1.dat', '/class/../teacher.key'])
    assert.strictEqual((await c.request(server.port, pathname)).status, 404, pathname);
  const raw = await rawRequest(server.port, 'GET /../../../etc/passwd HTTP/1.0\r\n\r\n');
  assert.doesNotMatch(raw, /root:/);

  const teacherRoutes = [['GET', '/teacher/check'], ['GET', '/teacher/trials?edition=1'],
    ['GET', '/teacher/report.html'], ['GET', '/teacher/report.csv'], ['GET', '/teacher/report-semicolon.csv'],
    ['GET', '/teacher/report.xlsx'], ['POST', '/teacher/new-class']];
  for (const [method, route] of teacherRoutes)
    for (const key of [null, 'wrong', server.key.slice(0, -1), `${server.key}0`, server.key.toUpperCase()]) {
      const answer = await c.request(server.port, route, {method, key});
      assert.strictEqual(answer.status, 401, `${method} ${route} with ${key}`);
      assert.doesNotMatch(String(answer.body), /Boa/);
    }
  assert.ok(!server.child.output.includes(server.key), 'the key never goes to an output that is not a terminal');
  assert.match(server.child.output, /The teacher key was made; it is kept in .*teacher\.key/);

  // Slow clients from one address hold every connection it may have, sending a header a byte
  // at a time: another pupil is served at once, and they are cut off by the server's timeout.
  const slow = [];
  for (let i = 0; i < 12; ++i) {
    const socket = net.connect({port: server.port, host: '127.0.0.1', localAddress: '127.0.0.9'});
    socket.on('error', () => {});
    socket.write('GET / HTTP/1.1\r\nHost: x\r\n');
    slow.push(socket);
  }
  await new Promise(r => setTimeout(r, 200));
  const served = await c.request(server.port, '/class/info', {from: '127.0.0.10'});
  assert.strictEqual(served.status, 200, 'another client is served while slow ones hold connections');
  for (const socket of slow) socket.destroy();

  // A flood from one address: refused once its rate is spent; another address is served.
  // Four at a time, under the cap on its connections, as fast as the server answers.
  const flood = [];
  await Promise.all(Array.from({length: 4}, async () => {
    for (let i = 0; i < 150; ++i) flood.push(await c.request(server.port, '/class/info', {from: '127.0.0.11'}));
  }));
  assert.ok(flood.filter(a => a.status === 429).length > 100, 'the flood is refused past its rate');
  assert.strictEqual((await c.request(server.port, '/class/info', {from: '127.0.0.12'})).status, 200);
  assert.strictEqual((await c.sendTrial(server.port, 2, 'after-2-0', c.record(2, {prob: '1'}), {from: '127.0.0.12'})).status, 200);

  assert.deepStrictEqual(c.readFile(folder, 'histori1.dat'), before.h1, 'nothing written');
  assert.deepStrictEqual(c.readFile(folder, 'flor.pic'), before.flor);
  assert.deepStrictEqual(c.readFile(folder, 'histori1.received'), before.j1);
  assert.strictEqual(c.readFile(folder, 'histori2.dat').length, before.h2.length + 76);
});

// The key: made at the first start, 128 bits in hexadecimal, kept readable by the server's
// user alone, shown once to the teacher at a terminal; a key file others may read, or a link
// in its place, is refused.
test('the teacher key is made once, kept 0600, shown to a terminal once, and refused when others may read it', {skip: c.unreachable}, async t => {
  const folder = c.classFolder();
  const port = await c.freePort();
  const command = [c.serverProgram, '--folder', folder, '--site', h.site, '--port', String(port)];
  const asServer = c.asRoot ? ['setpriv', `--reuid=${c.nobody}`, `--regid=${c.nobody}`, '--clear-groups'] : [];
  // The server with a terminal for its output (Python's pty), read until the key shows or
  // five seconds pass, then ended by its process id.
  const atTerminal = spawnSync('python3', ['-c', `
import os, pty, re, signal, sys, time
pid, fd = pty.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])
shown, until = b"", time.monotonic() + 5
while time.monotonic() < until and not re.search(rb"[0-9a-f]{32}", shown):
    try:
        shown += os.read(fd, 4096)
    except OSError:
        break
os.kill(pid, signal.SIGTERM)
os.waitpid(pid, 0)
sys.stdout.write(shown.decode("utf-8", "replace"))
`, ...asServer, ...command], {encoding: 'utf8', timeout: 20000});
  const shown = atTerminal.stdout;
  const key = fs.readFileSync(path.join(folder, 'teacher.key'), 'utf8').trim();
  assert.match(key, /^[0-9a-f]{32}$/);
  assert.strictEqual(fs.statSync(path.join(folder, 'teacher.key')).mode & 0o777, 0o600);
  assert.strictEqual(shown.split(key).length, 2, `shown once: ${shown}`);

  const again = await c.startServer(folder);
  t.after(() => again.stop());
  assert.strictEqual(again.key, key, 'the same key at the next start');
  assert.ok(!again.child.output.includes(key));
  await again.stop();
  for (const [what, spoil] of [
    ['readable by others', () => fs.chmodSync(path.join(folder, 'teacher.key'), 0o644)],
    ['a link', () => { fs.renameSync(path.join(folder, 'teacher.key'), path.join(folder, 'kept')); fs.symlinkSync('kept', path.join(folder, 'teacher.key')); }],
  ]) {
    spoil();
    const refused = c.spawnServer(['--folder', folder, '--site', h.site, '--port', String(await c.freePort())]);
    assert.strictEqual((await refused.ended).code, 1, what);
    assert.match(refused.output, /teacher key teacher\.key/, what);
  }
});
