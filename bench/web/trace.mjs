// Finds what the browser's long frames are: the budgets' way through the menu's and the race's loads
// on the test phone, the page's own frame times, and for each frame over the threshold the page's
// main-thread time by function (sampled: self and inclusive ms). The wasm's functions are named only
// in a site linked with --profiling-funcs (add it to the game's link line, site in another folder,
// ZORVEX_SITE=that folder). A long frame whose time is "(idle)" here waited on the GPU process.
//
//   [ZORVEX_SITE=dir] taskset -c 4,5 node bench/web/trace.mjs [threshold_ms]
import { serve, openGame } from '../../tests/web/harness.mjs';

const threshold = Number(process.argv[2] || 50);
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function phase(game, name, act) {
  const cdp = await game.context.newCDPSession(game.page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await game.page.evaluate(() => {
    window.__frames = [];
    const f = (t) => { window.__frames.push([t, performance.now()]); window.__loop = requestAnimationFrame(f); };
    window.__loop = requestAnimationFrame(f);
  });
  await cdp.send('Profiler.start');
  await act();
  await game.page.waitForTimeout(2000);
  const { profile } = await cdp.send('Profiler.stop');
  const frames = await game.page.evaluate(() => { cancelAnimationFrame(window.__loop); return window.__frames; });
  const t0 = Number(process.hrtime.bigint()) / 1e6;
  const pageNow = await game.page.evaluate(() => performance.now());
  const t1 = Number(process.hrtime.bigint()) / 1e6;
  const clockOffset = (t0 + t1) / 2 - pageNow;
  const longs = [];
  for (let i = 1; i < frames.length; ++i) {
    const ms = frames[i][0] - frames[i - 1][0];
    if (ms > threshold) longs.push([frames[i - 1][1], frames[i][1], ms]);
  }
  const worst = Math.max(...frames.slice(1).map((f, i) => f[0] - frames[i][0]));
  console.log(`== ${name}: longest frame ${worst.toFixed(0)} ms; ${longs.length} over ${threshold} ms`);
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  let t = profile.startTime;
  const samples = profile.samples.map((s, i) => { t += profile.timeDeltas[i]; return [t / 1000, s, profile.timeDeltas[i] / 1000]; });
  for (const [a, b, ms] of longs) {
    const self = new Map(), incl = new Map();
    // The profile's clock is the host's monotonic one, as node's hrtime is; the page's clock is
    // offset from it by what one round trip measures.
    for (const [ts, id, dt] of samples) {
      const rel = ts - clockOffset;
      if (rel < a || rel > b) continue;
      const n = byId.get(id);
      const k = n.callFrame.functionName || '(anon)';
      self.set(k, (self.get(k) || 0) + dt);
      const seen = new Set();
      for (let p = id; p !== undefined; p = parent.get(p)) {
        const f = byId.get(p).callFrame.functionName || '(anon)';
        if (seen.has(f)) continue;
        seen.add(f);
        incl.set(f, (incl.get(f) || 0) + dt);
      }
    }
    const top = (m, k) => [...m].sort((x, y) => y[1] - x[1]).slice(0, k).map(([f, v]) => `${v.toFixed(1)} ${f}`).join('\n    ');
    console.log(`-- frame ${ms.toFixed(0)} ms\n  self:\n    ${top(self, 12)}\n  inclusive:\n    ${top(incl, 40)}`);
  }
  await cdp.detach();
}

const server = await serve();
const game = await openGame(server.url, PHONE);
try {
  await game.load();
  await game.until(async () => (await game.trySend('find Canvas/Language')).active, 15);
  await phase(game, 'menu load', async () => {
    await game.send('tap-text English');
    await game.until(async () => (await game.send('scene')).index === 1, 20);
  });
  await game.send('pref set-int XTutorialState 2');
  await game.send('bot on');
  await game.pressWhenShown('PLAY');
  await game.pressWhenShown('ONE WAY');
  await game.page.waitForTimeout(500);
  await phase(game, 'race load', async () => {
    await game.pressWhenShown('DAY HIGHWAY');
    await game.until(async () => (await game.send('scene')).index === 2, 20);
  });
} finally {
  await game.close();
  server.close();
}
