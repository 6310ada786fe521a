// The browser build's budgets, measured the same way every time: download size, time to the first
// interactive frame, a race's frame times at 844x390 (DPR 1) in SwiftShader, and the longest frames
// around start-up, the menu's load and the race's load. Prints a Markdown table for the README.
//
//   node bench/web/budgets.mjs [runs]      (after `make web`; runs: repeats per figure, default 3)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve, openGame, site } from '../../tests/web/harness.mjs';

const runs = Number(process.argv[2] || 3);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[s.length >> 1] : NaN; };
const PHONE_DPR1 = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

// Every file the offline copy keeps, compressed as a server would send it.
function downloadBytes() {
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const files = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]).filter((f) => f !== './').concat(['sw.js']);
  let raw = 0, gz = 0, br = 0;
  for (const f of files) {
    const b = fs.readFileSync(path.join(site, f));
    raw += b.length;
    gz += zlib.gzipSync(b, { level: 9 }).length;
    br += zlib.brotliCompressSync(b).length;
  }
  return { raw, gz, br };
}

// Frame times from the page's own animation frames, between two moments of the test's choosing.
async function startFrames(page) {
  await page.evaluate(() => {
    window.__frames = [];
    const f = (t) => { window.__frames.push(t); window.__frameLoop = requestAnimationFrame(f); };
    window.__frameLoop = requestAnimationFrame(f);
  });
}
async function takeFrames(page) {
  const t = await page.evaluate(() => { cancelAnimationFrame(window.__frameLoop); return window.__frames; });
  return t.slice(1).map((v, i) => v - t[i]);
}

async function oneRun(url) {
  const game = await openGame(url, PHONE_DPR1);
  const out = {};
  try {
    // Start-up: navigation to the first drawn frame, then the longest frame of the next two seconds.
    await game.page.addInitScript(() => {
      window.__frames = [];
      const f = (t) => { window.__frames.push(t); window.__frameLoop = requestAnimationFrame(f); };
      window.__frameLoop = requestAnimationFrame(f);
    });
    await game.page.goto(url);
    await game.page.waitForFunction(() => window.zorvexReady === true, null, { timeout: 60000 });
    out.firstFrame = await game.page.evaluate(() => window.zorvexReadyAt);
    const readyIndex = await game.page.evaluate(() => window.__frames.length);
    await game.page.waitForTimeout(2000);
    out.startHitch = Math.max(...(await takeFrames(game.page)).slice(readyIndex));

    // The menu's load, as a new player reaches it: the language tapped on the panel.
    await game.until(async () => (await game.trySend('find Canvas/Language')).active, 15);
    await startFrames(game.page);
    await game.send('tap-text English');
    await game.until(async () => (await game.send('scene')).index === 1, 20);
    await game.page.waitForTimeout(2000);
    out.menuHitch = Math.max(...(await takeFrames(game.page)));

    // The race's load through the menus (past the tutorial), then the autopilot races.
    await game.send('pref set-int XTutorialState 2');
    await game.send('bot on');
    await game.pressWhenShown('PLAY');
    await game.pressWhenShown('ONE WAY');
    await game.page.waitForTimeout(500);
    await startFrames(game.page);
    await game.pressWhenShown('DAY HIGHWAY');
    await game.until(async () => (await game.send('scene')).index === 2, 20);
    await game.page.waitForTimeout(2000);
    out.raceHitch = Math.max(...(await takeFrames(game.page)));
    await startFrames(game.page);
    await game.page.waitForTimeout(12000);
    const race = await takeFrames(game.page);
    out.raceMedian = median(race);
    out.raceFps = 1000 / out.raceMedian;
    out.raceWorst = Math.max(...race);
  } finally {
    await game.close();
  }
  return out;
}

const server = await serve();
const results = [];
try {
  for (let i = 0; i < runs; ++i) results.push(await oneRun(server.url));
} finally {
  server.close();
}
const m = (k) => median(results.map((r) => r[k]));
const size = downloadBytes();
const mb = (b) => (b / 1e6).toFixed(2) + ' MB';
console.log(`| Web figure (headless Chromium, SwiftShader, ${runs} runs, median) | Value | Budget |`);
console.log('|---|---|---|');
console.log(`| Download, gzip -9 (brotli; uncompressed) | ${mb(size.gz)} (${mb(size.br)}; ${mb(size.raw)}) | ≤ 6 MB |`);
console.log(`| First interactive frame after navigation | ${m('firstFrame').toFixed(0)} ms | ≤ 3000 ms |`);
console.log(`| Race at 844×390, DPR 1: median frame | ${m('raceMedian').toFixed(1)} ms (${m('raceFps').toFixed(0)} fps) | ≥ 60 fps |`);
console.log(`| Race: longest frame after the first | ${m('raceWorst').toFixed(0)} ms | ≤ 100 ms |`);
console.log(`| Longest frame: start-up / menu load / race load | ${m('startHitch').toFixed(0)} / ${m('menuHitch').toFixed(0)} / ${m('raceHitch').toFixed(0)} ms | |`);
