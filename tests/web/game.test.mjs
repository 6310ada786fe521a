// The browser build played as a phone's player does: Debian's Chromium, an 844x390 screen at three
// device pixels per CSS pixel, touch only. The game is driven by real touches; the automation
// protocol (called from the page between frames) only says where things are and what is stored.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, openGame, hold } from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

async function shows(game, text) {
  return (await game.send('texts')).texts.some((t) => t.text === text);
}
async function scene(game) { return (await game.send('scene')).index; }

async function toLanguagePanel(game) {
  await game.load();
  assert.ok(await game.until(async () => (await game.trySend('find Canvas/Language')).active, 15), 'the language panel came up');
}

async function carX(game) {
  const car = (await game.send('get @player VX_PlayerHandler carController')).value;
  return (await game.send('find ' + car)).position[0];
}

test('a first visit: the tapped language is stored, and the game and its store come back offline, without a console error', async () => {
  const game = await openGame(server.url);
  try {
    await toLanguagePanel(game);
    await game.tapText('Deutsch');
    assert.ok(await game.until(async () => (await scene(game)) === 1, 15), 'the choice leads on to the menu');
    assert.equal((await game.send('pref get XOptionsLanguage')).value, 'German');
    assert.ok(await game.until(() => shows(game, 'SPIELEN'), 5), 'the menu speaks German');
    await game.send('pref set-int Currency 4321');
    // Every committed write goes to the browser's storage at once; give the copy its moment.
    assert.ok(await game.until(() => game.page.evaluate(() => Module.zorvexStoreIdle()), 5));

    // The offline copy is in place once the worker is active: the reload comes without a network.
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    await game.context.setOffline(true);
    await game.page.reload();
    await game.page.waitForFunction(() => window.zorvexReady === true, null, { timeout: 60000 });
    // A returning player skips the language panel (the game then speaks English again, as it does
    // on every later start) and finds the coins where they were.
    assert.ok(await game.until(async () => (await scene(game)) === 1, 15), 'a returning player goes straight to the menu');
    assert.equal((await game.send('pref get Currency')).value, 4321);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('PLAY leads into a race by taps alone, and holding the right pedal changes lane', async () => {
  const game = await openGame(server.url);
  try {
    await toLanguagePanel(game);
    await game.tapText('English');
    assert.ok(await game.until(async () => (await scene(game)) === 1 && shows(game, 'PLAY'), 15));
    await game.tapText('PLAY');
    assert.ok(await game.until(() => shows(game, 'START TUTORIAL'), 5));
    await game.tapText('START TUTORIAL');
    assert.ok(await game.until(async () => (await scene(game)) === 2, 20), 'the race scene loads');
    assert.ok(await game.until(() => shows(game, 'NEXT'), 20));
    // The tutorial's pages, each NEXT tapped once its page is up, then its PLAY.
    for (let page = 0; page < 3; ++page) {
      const before = JSON.stringify((await game.send('texts')).texts);
      await game.tapText('NEXT');
      assert.ok(await game.until(async () => JSON.stringify((await game.send('texts')).texts) !== before, 5));
    }
    assert.ok(await game.until(() => shows(game, 'PLAY'), 5));
    await game.tapText('PLAY');
    assert.ok(await game.until(async () => (await game.send('get @player VX_PlayerHandler speed')).value > 20, 20),
      'the car gets under way');

    const before = await carX(game);
    if (process.env.ZORVEX_WEB_SHOTS) await game.page.screenshot({ path: process.env.ZORVEX_WEB_SHOTS + '/race-phone.png' });
    const right = await game.where('where RaceUI/GameCanvas/Controls/Right');
    await hold(game, right.x, right.y, 700);
    await game.page.waitForTimeout(700);
    const after = await carX(game);
    // A lane is 3.5 m wide: the car is well into the next one.
    assert.ok(after - before > 2.5, `the car moved ${after - before} m to the right`);
    // And it is heard: the game has a sound context of the browser's (the browser's OpenAL refuses
    // attributes it does not know, so asking for them alone left the race silent).
    assert.equal(await game.page.evaluate(() => Object.values(AL.contexts).filter(Boolean).map((c) => c.audioCtx.state).join()),
      'running');

    // The tab goes to the background: the race holds, as when a desktop window loses focus.
    await game.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.ok(await game.until(() => shows(game, 'RESUME'), 5), 'the race is paused');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('a tilt of the phone steers once TILT is chosen in the options', async () => {
  const game = await openGame(server.url);
  try {
    await game.load();
    await game.send('pref set-string XOptionsLanguage English');
    await game.send('pref set-int XTutorialState 2');
    await game.send('load 2');
    const tap = async (path) => { const at = await game.where('where ' + path); await game.page.touchscreen.tap(at.x, at.y); };
    assert.ok(await game.until(async () => (await game.trySend('where RaceUI/GameCanvas/PauseButton')).ok, 15));
    await tap('RaceUI/GameCanvas/PauseButton');
    assert.ok(await game.until(() => shows(game, 'OPTIONS'), 5));
    await game.tapText('OPTIONS');
    assert.ok(await game.until(() => shows(game, 'TILT'), 5));
    await tap('RaceUI/OptionsMenu/Accelerometer');
    await game.page.waitForTimeout(300);
    assert.equal((await game.send('pref get ControllerType')).value, 1, 'TILT is chosen');
    await game.tapText('BACK');
    assert.ok(await game.until(() => shows(game, 'RESUME'), 5));
    await game.tapText('RESUME');
    assert.ok(await game.until(async () => (await game.trySend('get @player VX_PlayerHandler speed')).value > 20, 20),
      'the race is under way');
    // The right side of the screen lowered: in landscape that is the device's beta (angle 90) or gamma (0).
    const tilt = (degrees) => game.page.evaluate((deg) => {
      const angle = (screen.orientation && screen.orientation.angle) || 0;
      const init = angle === 90 ? { alpha: 0, beta: deg, gamma: 0 } : angle === 270 ? { alpha: 0, beta: -deg, gamma: 0 }
        : { alpha: 0, beta: 0, gamma: deg };
      window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', init));
    }, degrees);
    const start = await carX(game);
    for (let i = 0; i < 15; ++i) { await tilt(35); await game.page.waitForTimeout(100); }
    const right = await carX(game);
    assert.ok(right - start > 1.5, `tilted right, the car moved ${right - start} m`);
    for (let i = 0; i < 25; ++i) { await tilt(-35); await game.page.waitForTimeout(100); }
    const left = await carX(game);
    assert.ok(right - left > 1.5, `tilted left, the car moved ${left - right} m`);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

// Drawn, not merely present in the catalogue: a language whose script the page's fonts lack shows
// blank labels or rows of identical missing-glyph boxes.
test("every language's button text draws", async () => {
  const game = await openGame(server.url);
  try {
    await toLanguagePanel(game);
    await game.page.waitForTimeout(500); // the panel's entrance has settled
    const labels = (await game.send('texts')).texts.filter((t) => /^Canvas\/Language\/Lang_[^/]+\/Label$/.test(t.path));
    assert.equal(labels.length, 11);
    const ratio = await game.page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
    for (const label of labels) {
      const w = await game.send('where ' + label.path);
      const clip = { x: (w.x - w.width / 2) / ratio, y: (w.y - w.height / 2) / ratio, width: w.width / ratio, height: w.height / ratio };
      const png = await game.page.screenshot({ clip });
      const ink = await game.page.evaluate(async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const d = g.getImageData(0, 0, img.width, img.height).data;
        // Bright pixels (the white caption on a dark button), and how the left and right halves differ.
        let bright = 0, differ = 0;
        const half = img.width >> 1;
        for (let y = 0; y < img.height; ++y) {
          for (let x = 0; x < img.width; ++x) {
            const i = (y * img.width + x) * 4;
            const on = d[i] + d[i + 1] + d[i + 2] > 450;
            if (on) ++bright;
            if (x < half) {
              const j = (y * img.width + x + half) * 4;
              if (on !== (d[j] + d[j + 1] + d[j + 2] > 450)) ++differ;
            }
          }
        }
        return { bright, differ, area: img.width * img.height };
      }, png.toString('base64'));
      assert.ok(ink.bright > ink.area * 0.015, `${label.text}: ${ink.bright} bright pixels of ${ink.area}`);
      assert.ok(ink.differ > ink.bright * 0.2, `${label.text}: its halves look alike (missing-glyph boxes?)`);
    }
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
