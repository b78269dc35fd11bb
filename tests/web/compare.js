// The first frames of two builds of the site, side by side (run by `scripts/web --compare
// OTHER_SITE`; not a test: it prints what it measured). A page's time from navigation to its
// first frame varies by some ten milliseconds from one run to the next, with the machine's other
// work, so two builds measured one after the other cannot be told apart by a few milliseconds.
// Here both are served at once and their pages are opened in turn in the same browser, the order
// swapped each round, and each page's figure is read as figures.js reads it: once it has settled.
'use strict';
const fs = require('fs');
const h = require('./harness');

const rounds = Number(process.env.VERDANTO_COMPARE_ROUNDS || 12);
const settleMs = 700;      // a page's start is over well before
const warmUpMs = 1500;     // long enough for each site's service worker to keep its files
const programs = ['growsim1', 'growsim2', 'reslist1', 'reslist2'];

async function firstFrame(context, url, program) {
  const page = await context.newPage();
  try {
    await page.goto(`${url}/${program}.html`);
    await page.waitForTimeout(settleMs);
    await h.started(page);
    return await page.evaluate(() => verdantoMeasuring.firstFrameMs);
  } finally {
    await page.close();
  }
}

async function main() {
  const [other] = process.argv.slice(2);
  if (!other) throw new Error('usage: compare.js OTHER_SITE (this build\'s site is VERDANTO_WEB_SITE)');
  const servers = [await h.serveSite(), await h.serveSite(other)];
  const profile = h.scratchFolder('compare-profile');
  const context = await h.launchWithProfile(profile);
  try {
    for (const server of servers) {
      const page = await h.openProgram(context, server.url, 'growsim2');
      await page.waitForTimeout(warmUpMs);
      await page.close();
    }
    console.log(`first frame after navigation, median of ${rounds} rounds (ms): this build | ${other}`);
    for (const program of programs) {
      const frames = [[], []];
      for (let round = 0; round < rounds; ++round) {
        for (const which of round % 2 ? [1, 0] : [0, 1]) {
          frames[which].push(await firstFrame(context, servers[which].url, program));
        }
      }
      const [mine, theirs] = frames.map(values => h.percentile(values, 50));
      console.log(`${program}: ${mine.toFixed(0)} | ${theirs.toFixed(0)}  (other − this: ${(theirs - mine).toFixed(1)})`);
    }
  } finally {
    await context.close();
    for (const server of servers) await server.stop();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch(error => { console.error(`compare: ${error.message}`); process.exit(1); });
