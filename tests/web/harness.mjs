// Serves the built site on loopback and opens it in Debian's Chromium on an emulated phone.
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import fs from 'node:fs';
import os from 'node:os';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
export const site = process.env.ZORVEX_SITE || path.join(root, 'build-web');
// playwright-core lives in the build tree (scripts/web-deps.sh installs it there).
const require = createRequire(path.join(root, 'build-web/node/package.json'));
const { chromium } = require('playwright-core');

export const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const TABLET = { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [name]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no Chromium on PATH (set CHROMIUM to its path)');
}

export async function serve() {
  const server = spawn('python3', [path.join(root, 'scripts/serve-web.py'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = /http:\/\/[^ ]+\//.exec(String(d)); if (m) resolve(m[0]); });
    server.on('exit', (code) => reject(new Error('the site server ended: ' + code)));
  });
  return { url, close: () => server.kill() };
}

// One browser profile per test: its IndexedDB (the saves) lasts over reloads, not between tests.
export async function openGame(url, device = PHONE) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    ...device,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-quic',
           '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required'],
  });
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const game = {
    page, context, errors,
    async load() {
      await page.goto(url);
      await page.waitForFunction(() => window.zorvexReady === true, null, { timeout: 60000 });
    },
    // One automation command, run between frames; throws on an error answer.
    async send(line) {
      const answer = JSON.parse(await page.evaluate((l) => UTF8ToStringSafe(l), line));
      if (!answer.ok) throw new Error(`${line}: ${answer.error}`);
      return answer;
    },
    async trySend(line) {
      return JSON.parse(await page.evaluate((l) => UTF8ToStringSafe(l), line));
    },
    // Waits on the page's own clock (real frames), checking `probe` between them.
    async until(probe, seconds = 20) {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const v = await probe();
        if (v) return v;
        if (Date.now() > end) return v;
        await page.waitForTimeout(100);
      }
    },
    // A finger on a widget: its centre in CSS pixels from the game's window pixels.
    async where(command) {
      const a = await game.send(command);
      const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
      return { x: a.x / ratio, y: a.y / ratio };
    },
    async tapText(text) {
      const at = await game.where('where-text ' + text);
      await page.touchscreen.tap(at.x, at.y);
    },
    // Waits for the button captioned `text` to show, then presses it through the automation (the
    // benchmarks' way: no touch pointer in the frames they time).
    async pressWhenShown(text, seconds = 10) {
      await game.until(async () => (await game.trySend('where-text ' + text)).ok, seconds);
      await game.send('tap-text ' + text);
    },
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
  await page.addInitScript(() => {
    window.UTF8ToStringSafe = (line) => {
      const f = Module.cwrap('zorvex_automation', 'number', ['string']);
      return Module.UTF8ToString(f(line));
    };
  });
  return game;
}

// Holds a finger down at (x, y) CSS pixels for `ms` real milliseconds (a pedal), through CDP.
export async function hold(game, x, y, ms) {
  const cdp = await game.context.newCDPSession(game.page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await game.page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}
