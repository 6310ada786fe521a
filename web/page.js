// The page around the game: loading screen, screen size and pixel density, full screen on the first
// tap, tilt, saves in the browser's storage, offline install. The game itself is zorvex.js/.wasm.
'use strict';
(function () {
  const SAVES = '/home/web_user/.local/share/zorvex'; // the folder the game keeps its store in
  // Pixels drawn per CSS pixel at each quality level (0-3): a phone's 3x screen would cost nine
  // times the pixels of 1x, more than the frame rate allows at the lower levels.
  const DPR_CAP = [1, 1.5, 2, 3];
  const WEB_QUALITY = 1; // the game's default on the web: the masked GPU name cannot choose one
  // The browser's own ratio (it changes with zoom and between screens), read through its getter.
  const ratioProperty = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
    Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
  const firstRatio = window.devicePixelRatio || 1;
  const realRatio = () => (ratioProperty && ratioProperty.get ? ratioProperty.get.call(window) : firstRatio) || 1;
  let quality = WEB_QUALITY;
  try {
    // The capped ratio is what the game's window sees; SDL reads it on every resize.
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: () => Math.min(realRatio(), DPR_CAP[quality] || 1),
    });
  } catch (e) { console.warn('zorvex: cannot cap the pixel ratio', e); }

  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const progress = { wasm: 0, wasmTotal: 0, data: 0, dataTotal: 0 };
  function showProgress() {
    const total = (progress.wasmTotal || 4e6) + (progress.dataTotal || 2e6);
    fill.style.width = Math.min(100, 100 * (progress.wasm + progress.data) / total).toFixed(1) + '%';
  }

  // The game's log: errors go to the console as errors, the rest as plain lines.
  function print(line) { console.log(line); }
  function printErr(line) {
    if (/^\[error\]/i.test(line)) console.error(line);
    else if (/^\[warn/i.test(line)) console.warn(line);
    else console.log(line);
  }

  let storeSyncing = false, storeDirty = false;
  function syncStore() {
    if (!window.Module.FS || !Module.zorvexStoreMounted) return;
    if (storeSyncing) { storeDirty = true; return; }
    storeSyncing = true;
    Module.FS.syncfs(false, (err) => {
      storeSyncing = false;
      if (err) console.warn('zorvex: saving to the browser storage failed', err);
      if (storeDirty) { storeDirty = false; syncStore(); }
      else if (Module.zorvexStoreSynced) Module.zorvexStoreSynced();
    });
  }

  const Module = window.Module = {
    canvas: document.getElementById('canvas'),
    print, printErr,
    arguments: [],
    zorvexQuality: WEB_QUALITY,
    preRun: [function () {
      const FS = Module.FS;
      Module.ENV.SDL_VIDEODRIVER = 'emscripten';
      Module.ENV.ZORVEX_FONT_DIR = '/fonts';
      // The store lives in IndexedDB: the game waits (a run dependency) until its files are read.
      FS.mkdirTree(SAVES);
      try {
        FS.mount(FS.filesystems.IDBFS, {}, SAVES);
      } catch (e) {
        console.warn('zorvex: no browser storage; progress lasts this visit only', e);
        return;
      }
      Module.addRunDependency('zorvex-saves');
      FS.syncfs(true, (err) => {
        if (err) console.warn('zorvex: the browser storage cannot be read; progress lasts this visit only', err);
        else Module.zorvexStoreMounted = true;
        Module.removeRunDependency('zorvex-saves');
      });
    }],
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) { progress.data = +m[1]; progress.dataTotal = +m[2]; showProgress(); }
    },
    monitorRunDependencies() {},
    zorvexStoreCommitted: syncStore,
    // Nothing waiting to reach the browser's storage (the tests wait for it before a reload).
    zorvexStoreIdle: () => !storeSyncing && !storeDirty,
    zorvexStopped(why) {
      document.getElementById('stopped-why').textContent = why;
      document.getElementById('stopped').style.display = 'flex';
    },
    // Called by the game when its quality level changes: the drawing buffer follows.
    zorvexSetQuality(level) {
      if (level === quality) return;
      quality = level;
      window.dispatchEvent(new Event('resize'));
    },
    onRuntimeInitialized() { status.textContent = 'Starting…'; },
    zorvexFirstFrame() {
      document.getElementById('loading').style.display = 'none';
      document.body.classList.add('running');
      window.zorvexReadyAt = performance.now();
      window.zorvexReady = true;
      if (upright.matches) covered();
    },
  };

  // The wasm is fetched here so its download shows on the bar.
  const wasmFetch = fetch('zorvex.wasm').then(async (response) => {
    if (!response.ok) throw new Error('zorvex.wasm: ' + response.status);
    progress.wasmTotal = +response.headers.get('Content-Length') || 0;
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      progress.wasm += value.length;
      showProgress();
    }
    const bytes = new Uint8Array(progress.wasm);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    return bytes.buffer;
  });
  Module.instantiateWasm = function (imports, done) {
    wasmFetch.then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then((result) => done(result.instance, result.module))
      .catch((e) => { console.error('zorvex: the game could not be loaded', e); Module.zorvexStopped(String(e)); });
    return {};
  };

  // Saves reach the storage after every write; once more when the page goes away.
  window.addEventListener('pagehide', syncStore);
  document.addEventListener('visibilitychange', () => { if (document.hidden) syncStore(); });

  // Tilt: the gravity direction in the screen's frame (x right, y up, z out of the screen), in g.
  Module.zorvexTilt = null;
  window.addEventListener('deviceorientation', (e) => {
    if (e.beta == null || e.gamma == null) return;
    const b = e.beta * Math.PI / 180, g = e.gamma * Math.PI / 180;
    const gx = Math.cos(b) * Math.sin(g), gy = -Math.sin(b), gz = -Math.cos(b) * Math.cos(g);
    const angle = ((screen.orientation && screen.orientation.angle) || window.orientation || 0) * Math.PI / 180;
    Module.zorvexTilt = [gx * Math.cos(angle) - gy * Math.sin(angle), gx * Math.sin(angle) + gy * Math.cos(angle), gz];
  });

  // The first touch: full screen and landscape where the browser allows, the tilt permission
  // prompt where the browser asks for one, and sound (the audio context resumes on a gesture).
  let firstTouchDone = false;
  function firstTouch() {
    if (firstTouchDone) return;
    firstTouchDone = true;
    const root = document.documentElement;
    const full = root.requestFullscreen || root.webkitRequestFullscreen;
    if (full && !document.fullscreenElement && matchMedia('(pointer: coarse)').matches) {
      Promise.resolve(full.call(root, { navigationUI: 'hide' }))
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    }
    if (window.DeviceOrientationEvent && typeof DeviceOrientationEvent.requestPermission === 'function')
      DeviceOrientationEvent.requestPermission().catch(() => {});
  }
  for (const type of ['touchend', 'mouseup', 'keydown']) window.addEventListener(type, firstTouch, { capture: true });

  // The same test as the page's style: while it asks a player to turn the phone, the game is covered.
  const upright = matchMedia('(orientation: portrait) and (max-width: 820px)');
  function covered() {
    if (window.zorvexReady && Module._zorvex_page_covered) Module._zorvex_page_covered(upright.matches ? 1 : 0);
  }
  if (upright.addEventListener) upright.addEventListener('change', covered);

  // Offline and home-screen install.
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch((e) => console.warn('zorvex: no offline copy', e)));
})();
