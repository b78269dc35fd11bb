// Figures of the web build, measured in headless Chromium on 127.0.0.1 (run by
// `scripts/web --figures`; not a test: it prints what it measured against the goals).
//   - pacing: a 7.312 m plant, from the Enter of its last quantity to the retry question,
//     over the time the program should take (0.1 s + 124 ticks of 1/18.2065 s);
//   - CPU of the page's renderer processes while the program waits for a key (the menu, with
//     the times the program woke meanwhile) and while it blinks a cursor (a quantity field),
//     against a reference page that only wakes on a 55 ms timer, as a DOS program's tick;
//   - key event to canvas update, typing the identification one key each 120 ms;
//   - gzip size of each page's JavaScript and WebAssembly, time from navigation to the first
//     drawn frame, against the first paint of a blank page from a server of the same kind:
//     in a browser that no driver watches, as a pupil's (unattended.js), which the goal is for,
//     and with the tests' driver attached to the pages, which delays what the page waits for.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness');
const unattended = require('./unattended');

const tickSeconds = 65536 / 1193180;
const plantTicksSeconds = 124 * tickSeconds;
const expectedPlantSeconds = 0.1 + plantTicksSeconds;
const cpuSeconds = 10;
const blockedSeconds = 20;
const runs = 5;
const settleMs = 1000;   // a page's start is over well before
const unattendedRounds = 9;
const programs = ['growsim1', 'growsim2', 'reslist1', 'reslist2'];

// The reference pages, served from a folder of their own as the site is.
const referencePages = {
  'index.html': '<!DOCTYPE html><html><head><meta charset="utf-8"><title>blank</title></head>' +
                '<body style="background:#000"></body></html>',
  'timer.html': '<!DOCTYPE html><html><head><meta charset="utf-8"><title>timer</title></head>' +
                '<body style="background:#000"><script>' +
                '(function tick() { setTimeout(tick, 55); })();</script></body></html>',
};

function processes() {
  const out = [];
  for (const pid of fs.readdirSync('/proc').filter(name => /^\d+$/.test(name))) {
    try {
      // Chromium rewrites its processes' titles: the arguments are one string with blanks.
      const args = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1').replace(/\0/g, ' ');
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ticksPerSecond = 100;  // USER_HZ on Linux
      out.push({pid: Number(pid), parent: Number(fields[1]), args,
                cpu: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond});  // utime + stime
    } catch (error) {
      // gone meanwhile
    }
  }
  return out;
}

// CPU seconds used so far by the renderer processes of the browser that runs this profile.
function rendererCpuSeconds(profile) {
  const all = processes();
  const family = new Set(all.filter(p => p.args.includes(`--user-data-dir=${profile} `)).map(p => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all)
      if (!family.has(p.pid) && family.has(p.parent)) { family.add(p.pid); grew = true; }
  }
  const renderers = all.filter(p => family.has(p.pid) && p.args.includes('--type=renderer ') &&
                                   !p.args.includes('--top-chrome-webui'));
  if (!renderers.length) throw new Error('no renderer process found');
  return renderers.reduce((sum, p) => sum + p.cpu, 0);
}

async function cpuWhile(page, profile, seconds = cpuSeconds) {
  if (await page.evaluate(() => 'verdanto' in window)) await h.untilReady(page);   // a program's page
  const before = rendererCpuSeconds(profile);
  await page.waitForTimeout(seconds * 1000);
  return (rendererCpuSeconds(profile) - before) / seconds;
}

// The times the program's waits end from now on (each end of a wait runs the program again).
async function countWakes(page) {
  await page.evaluate(() => {
    window.programWakes = 0;
    const wait = verdanto.wait;
    verdanto.wait = (ms, forKey) => wait(ms, forKey).then(() => { ++window.programWakes; });
  });
}

// The blank page's first paints and each program's first frames, in a browser of its own that no
// driver watches; each round loads the blank page and each program's page in turn.
async function unattendedFirstFrames(references) {
  const site = await unattended.serveMeasured(h.site);
  const blank = await unattended.serveMeasured(references);
  const profile = h.scratchFolder('unattended-profile');
  const browser = await unattended.launchUnattended(profile);
  const frames = {blank: []};
  try {
    for (const program of programs) await browser.measure(site, `${program}.html`, 'firstFrameMs');   // the service worker's files kept
    for (let round = 0; round < unattendedRounds; ++round) {
      frames.blank.push(await browser.measure(blank, 'index.html', 'firstPaintMs'));
      for (const program of programs)
        (frames[program] ||= []).push(await browser.measure(site, `${program}.html`, 'firstFrameMs'));
    }
  } finally {
    await browser.close();
    await site.stop();
    await blank.stop();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  return frames;
}

const percent = share => `${(share * 100).toFixed(2)} %`;

async function main() {
  const server = await h.serveSite();
  const references = h.scratchFolder('reference-pages');
  for (const [name, text] of Object.entries(referencePages)) fs.writeFileSync(path.join(references, name), text);
  const referenceServer = await h.serveSite(references);
  const profile = h.scratchFolder('figures-profile');
  const context = await h.launchWithProfile(profile);
  const lines = [];
  const say = line => { lines.push(line); console.log(line); };
  try {
    // Pacing.
    let page = await h.openProgram(context, server.url, 'growsim2');
    await h.press(page, ['Enter', 'Enter', {text: '42'}, 'Enter', {text: 'Ana'}, 'Enter',
                         'Enter', {text: '50'}, 'Enter', {text: '.1'}, 'Enter']);
    await h.untilReady(page);
    const {key, since} = await page.evaluate(() => ({key: verdantoMeasuring.lastKeyMs,
                                                     since: verdantoMeasuring.waitingSinceMs}));
    const seconds = (since - key) / 1000;
    say(`pacing, 7.312 m plant: ${seconds.toFixed(3)} s from the Enter to the question; ` +
        `/ (0.1 s + 124 ticks) = ${(seconds / expectedPlantSeconds).toFixed(4)} (goal 0.98 to 1.02); ` +
        `/ 124 ticks (what the headless run counts) = ${(seconds / plantTicksSeconds).toFixed(4)}`);
    await page.close();

    // CPU while waiting for a key (the menu); key to canvas, typing the identification one key
    // each 120 ms; CPU while blinking the cursor of the first quantity field.
    const timer = await context.newPage();
    await timer.goto(`${referenceServer.url}/timer.html`);
    const timerCpu = await cpuWhile(timer, profile);
    await timer.close();
    say(`renderer CPU, reference page waking on a 55 ms timer, ${cpuSeconds} s: ${percent(timerCpu)} of a core`);

    page = await h.openProgram(context, server.url, 'growsim2');
    await h.press(page, ['Enter']);
    await h.untilReady(page);
    await countWakes(page);
    const menuCpu = await cpuWhile(page, profile, blockedSeconds);
    const wakes = await page.evaluate(() => window.programWakes);
    say(`blocked on a key (menu), ${blockedSeconds} s: the program woke ${wakes} times (goal 0); ` +
        `renderer CPU ${percent(menuCpu)} of a core (goal under 1 %)`);

    await h.press(page, ['Enter']);
    await h.untilReady(page);
    await page.evaluate(() => { verdantoMeasuring.keyToCanvasMs.length = 0; });
    for (const c of '123') { await page.keyboard.press(c); await page.waitForTimeout(120); }
    await page.keyboard.press('Enter');
    await h.untilReady(page);
    for (const c of 'Ana Beatriz Carvalho Duarte') {
      await page.keyboard.press(c === ' ' ? 'Space' : c);
      await page.waitForTimeout(120);
    }
    const latencies = await page.evaluate(() => verdantoMeasuring.keyToCanvasMs);
    say(`key to canvas, ${latencies.length} keys: median ${h.percentile(latencies, 50).toFixed(1)} ms, ` +
        `95th percentile ${h.percentile(latencies, 95).toFixed(1)} ms, most ${Math.max(...latencies).toFixed(1)} ms (goal: 95th within 16.7 ms)`);

    await h.press(page, ['Enter']);
    await h.untilReady(page);
    await page.evaluate(() => { window.programWakes = 0; });
    const blinkCpu = await cpuWhile(page, profile);
    const blinkWakes = await page.evaluate(() => window.programWakes);
    say(`renderer CPU, blinking cursor (quantity field), ${cpuSeconds} s: ${percent(blinkCpu)} of a core, ` +
        `the program woke ${blinkWakes} times; ` +
        `${((blinkCpu - timerCpu) * 100).toFixed(2)} % over the timer page (goal at most 0.2 %)`);
    await page.close();

    // Page weight and first frame, against the blank page's first paint: as a pupil's browser
    // opens the pages, with no driver attached to them (the goal's figures), and as the tests'
    // driver opens them.
    say(`first frames, median of ${unattendedRounds} rounds, each round the blank page and each program's page in turn, in a browser that no driver watches:`);
    const unwatched = await unattendedFirstFrames(references);
    const unwatchedBlank = h.percentile(unwatched.blank, 50);
    say(`  blank page: first paint after ${unwatchedBlank.toFixed(0)} ms`);
    for (const program of programs) {
      const firstFrame = h.percentile(unwatched[program], 50);
      say(`  ${program}: first frame after ${firstFrame.toFixed(0)} ms, ` +
          `${(firstFrame - unwatchedBlank).toFixed(0)} ms after the blank page's first paint (goal at most 30 ms)`);
    }

    say(`first frames, median of ${runs}, with the tests' driver attached to the pages:`);
    const blankPaints = [];
    for (let run = 0; run < runs; ++run) {
      const p = await context.newPage();
      await p.goto(`${referenceServer.url}/index.html`);
      await p.waitForTimeout(settleMs);   // as for the program's pages below
      blankPaints.push(await p.evaluate(() => new Promise(resolve => {
        new PerformanceObserver(list => resolve(list.getEntries()[0].startTime))
          .observe({type: 'paint', buffered: true});
      })));
      await p.close();
    }
    const blankPaint = h.percentile(blankPaints, 50);
    say(`  blank page: first paint after ${blankPaint.toFixed(0)} ms`);
    for (const program of programs) {
      const files = [`${program}.js`, `${program}.wasm`, 'program-page.js', `${program}.html`, 'verdanto.css'];
      const gzip = files.reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(h.site, f)), {level: 9}).length, 0);
      const firstFrames = [];
      for (let run = 0; run < runs; ++run) {
        const p = await context.newPage();
        await p.goto(`${server.url}/${program}.html`);
        // Read only once the page has settled: the first look into a page makes the driver put
        // its own script of some 300 KB into it (about 10 ms of the page's main thread), which
        // a pupil's browser never does, and which would otherwise fall amid the page's start.
        await p.waitForTimeout(settleMs);
        await h.started(p);
        firstFrames.push(await p.evaluate(() => verdantoMeasuring.firstFrameMs));
        await p.close();
      }
      const firstFrame = h.percentile(firstFrames, 50);
      say(`  ${program}: ${(gzip / 1024).toFixed(1)} KiB gzip (page, script, style, program; goal at most 250 KB), ` +
          `first frame after ${firstFrame.toFixed(0)} ms, ${(firstFrame - blankPaint).toFixed(0)} ms after the blank page's first paint`);
    }
  } finally {
    await context.close();
    await server.stop();
    await referenceServer.stop();
    fs.rmSync(references, {recursive: true, force: true});
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

if (require.main === module) main().catch(error => { console.error(error); process.exit(1); });
module.exports = {rendererCpuSeconds, processes};
