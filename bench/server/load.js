// The class server under a class far larger than a classroom: PUPILS simulated pupils (an HTTP
// client of this script's own, each from a loopback address of its own, as pupils' machines
// are), each sending TRIALS trials at once, every one sent until answered. Checks that every
// trial is in the history once, then prints the latency of an append (median, 99th
// percentile; one at a time first, then all at once), the server's memory (resident, at its
// peak) and its CPU while idle.
//
//   node bench/server/load.js [PUPILS] [TRIALS]        (default 300 pupils, 10 trials each)
// with VERDANTO_NATIVE_BUILD (default build/) and VERDANTO_WEB_SITE (default build-web/site).
'use strict';
const fs = require('fs');
const path = require('path');
process.env.TMPDIR = process.env.TMPDIR || fs.mkdtempSync('/tmp/verdanto-load-');
const c = require('../../tests/web/class_server');

const pupils = Number(process.argv[2] || 300);
const trialsEach = Number(process.argv[3] || 10);
const idleSeconds = 5;
const ticksPerSecond = 100;   // the kernel's clock ticks in /proc/PID/stat

// A loopback address of its own for pupil i: 127.1.x.y.
const addressOf = i => `127.1.${((i + 1) >> 8) & 255}.${(i + 1) & 255}`;

function cpuTicks(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);   // utime + stime
}

function memoryKb(pid, field) {
  const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find(l => l.startsWith(field));
  return Number(line.split(/\s+/)[1]);
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

(async () => {
  const folder = c.classFolder();
  const server = await c.startServer(folder);
  const pid = server.child.pid;
  // One append at a time first: what a pupil waits when the class is not all sending at once.
  const lone = [];
  for (let k = 0; k < 200; ++k) {
    const t0 = process.hrtime.bigint();
    const answer = await c.sendTrial(server.port, 1, `lone-1-${k}`, c.record(1, {nome: `Só ${k}`, b: '0.4', result: '3.758m'}));
    if (answer.status !== 200) throw new Error(`a lone append was answered ${answer.status}`);
    lone.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  lone.sort((a, b) => a - b);
  const latencies = [];
  let retries = 0;
  const started = Date.now();
  await Promise.all(Array.from({length: pupils}, async (_, p) => {
    const from = addressOf(p);
    await Promise.all(Array.from({length: trialsEach}, async (_, k) => {
      const record = c.record(2, {nro: String(p % 1000).padEnd(3), nome: `Aluno ${p}`, prob: '1', b: `${k}`});
      for (let attempt = 0; attempt < 50; ++attempt) {
        const t0 = process.hrtime.bigint();
        const answer = await c.sendTrial(server.port, 2, `load${p}-2-${k}`, record, {from});
        if (answer.status === 200) {
          latencies.push(Number(process.hrtime.bigint() - t0) / 1e6);
          return;
        }
        ++retries;
        await new Promise(r => setTimeout(r, 100 + 100 * attempt));
      }
      throw new Error(`pupil ${p} trial ${k} never answered`);
    }));
  }));
  const wall = (Date.now() - started) / 1000;
  const peakKb = memoryKb(pid, 'VmHWM');
  const idleFrom = cpuTicks(pid);
  await new Promise(r => setTimeout(r, idleSeconds * 1000));
  const idleCpu = (cpuTicks(pid) - idleFrom) / ticksPerSecond / idleSeconds;
  const residentKb = memoryKb(pid, 'VmRSS');
  await server.stop();

  const {out, torn} = c.records(folder, 2);
  const counts = new Map();
  for (const r of out) counts.set(r, (counts.get(r) || 0) + 1);
  const once = [...counts.values()].every(n => n === 1) && counts.size === pupils * trialsEach && torn === 0;
  latencies.sort((a, b) => a - b);
  console.log(`${pupils} pupils x ${trialsEach} trials at once: ${out.length} records, ` +
              `every trial once: ${once ? 'yes' : 'NO'} (${retries} sends answered "busy" or refused and sent again)`);
  console.log(`one append at a time (edition 1, entering the score table): median ${percentile(lone, 0.5).toFixed(2)} ms, ` +
              `99th percentile ${percentile(lone, 0.99).toFixed(2)} ms`);
  console.log(`append latency with all at once, the client's round trip: median ${percentile(latencies, 0.5).toFixed(1)} ms, ` +
              `99th percentile ${percentile(latencies, 0.99).toFixed(1)} ms; all in ${wall.toFixed(1)} s`);
  console.log(`server memory: peak resident ${(peakKb / 1024).toFixed(1)} MiB, ` +
              `resident when idle ${(residentKb / 1024).toFixed(1)} MiB`);
  console.log(`server CPU while idle: ${(idleCpu * 100).toFixed(2)} % of a core over ${idleSeconds} s`);
  process.exit(once ? 0 : 1);
})().catch(error => { console.error(error); process.exit(1); });
