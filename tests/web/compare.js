// The first frames of two builds of the site, side by side (run by `scripts/web --compare
// OTHER_SITE`; not a test: it prints what it measured). A page's time from navigation to its
// first frame varies by some ten milliseconds from one run to the next, with the machine's other
// work, so two builds measured one after the other cannot be told apart by a few milliseconds.
// Here both are served at once and their pages are opened in turn in the same browser, the order
// swapped each round, as figures.js opens them for the goal's figures: in a browser that no
// driver watches (unattended.js).
'use strict';
const fs = require('fs');
const h = require('./harness');
const unattended = require('./unattended');

const rounds = Number(process.env.VERDANTO_COMPARE_ROUNDS || 12);
const programs = ['growsim1', 'growsim2', 'reslist1', 'reslist2'];

async function main() {
  const [other] = process.argv.slice(2);
  if (!other) throw new Error('usage: compare.js OTHER_SITE (this build\'s site is VERDANTO_WEB_SITE)');
  const servers = [await unattended.serveMeasured(h.site), await unattended.serveMeasured(other)];
  const profile = h.scratchFolder('compare-profile');
  const browser = await unattended.launchUnattended(profile);
  const firstFrame = (server, program) => browser.measure(server, `${program}.html`, 'firstFrameMs');
  try {
    for (const server of servers) for (const program of programs) await firstFrame(server, program);   // warm: the service worker's files kept
    console.log(`first frame after navigation, median of ${rounds} rounds (ms): this build | ${other}`);
    for (const program of programs) {
      const frames = [[], []];
      for (let round = 0; round < rounds; ++round) {
        for (const which of round % 2 ? [1, 0] : [0, 1]) {
          frames[which].push(await firstFrame(servers[which], program));
        }
      }
      const [mine, theirs] = frames.map(values => h.percentile(values, 50));
      console.log(`${program}: ${mine.toFixed(0)} | ${theirs.toFixed(0)}  (other − this: ${(theirs - mine).toFixed(1)})`);
    }
  } finally {
    await browser.close();
    for (const server of servers) await server.stop();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch(error => { console.error(`compare: ${error.message}`); process.exit(1); });
