// Plays the browser build in Debian's Chromium, headless, from the title to
// the clear screen and out through "おわる", with the keys of the recorded
// playthrough (tests/drivers/record_playthrough.cpp) sent as key events,
// frame-locked: before each of the game's pumps the page's hook
// (Module.onGamePump, src/kit/sdl/browser/browser.cpp) sends the keys that pump's
// frame held, and every wait lets them go, as the desktop driver does.
//
//   node play.mjs SITE KEYS [SHOTS]
//
// SITE is the folder to serve (index.html and the game), KEYS the recorded
// playthrough, SHOTS a folder for the screenshots (default: none kept).
// Checks, each with a screenshot: the title; Enter opens the opening message;
// Esc opens the pause menu; walking changes the picture where the pupil
// walks; the game holds while the window has lost focus; the clear screen;
// every held picture on a 2D canvas is opaque; with the data after the title
// late, the opening message waits for it (its room and its font);
// the title's third entry ends the game and the page shows it. No page error
// and no console error in the whole run. Prints the figures: time to the
// first title frame, frames a second in play, memory, and the folder's size.
import fs from 'node:fs';
import path from 'node:path';
import {
  addKeyboard, assets, canvasShot, check, comparePictures, endChecks, holdGameAt, launchChromium, pieceOf,
  resumeGame, SCREEN_H, SCREEN_W,
} from './lib.mjs';
import { serve } from './serve.mjs';

const [siteArg, keysFile, shots] = process.argv.slice(2);
if (!siteArg || !keysFile) {
  console.error('usage: node play.mjs SITE KEYS [SHOTS]');
  process.exit(2);
}
const site = path.resolve(siteArg);
if (shots) fs.mkdirSync(shots, { recursive: true });

// --- the recorded keys: "pump <n> <bits>" and "pumps <n>" ---------------------
const keys = {};
let lastPump = 0;
for (const line of fs.readFileSync(keysFile, 'utf8').split('\n')) {
  const [word, a, b] = line.trim().split(/\s+/);
  if (word === 'pump') keys[Number(a)] = Number(b);
  if (word === 'pumps') lastPump = Number(a);
}
if (!lastPump) throw new Error(`no playthrough in ${keysFile}`);

// --- the folder, served on the loopback ----------------------------------------
// The data after the title (with the font), which the page downloads once
// the title is up, may be served late (server.delay).
const server = await serve(site);
const url = server.url;

// --- the browser -------------------------------------------------------------------
const browser = await launchChromium();
const problems = [];  // page errors and console errors: none allowed

// Opens the game in a page of its own, driven frame by frame: before each of
// the game's pumps the page's hook (Module.onGamePump) holds that pump's
// recorded keys, on the keyboard or, with `pad`, on a fake game pad; every
// wait lets them go. Returns the page and what drives it.
// `musicFirst`: the pump before the title's hold waits until the title's
// music, which comes down after the title, is here, so that it plays while
// the game holds there.
async function openGame({ pad = false, musicFirst = false } = {}) {
  // A Japanese browser: the recorded playthrough is compared with the Japanese
  // pictures (english.mjs plays in English).
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ja-JP' });
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));

  // The driver, in the page before its own script: it joins the Module
  // object page.js makes.
  await addKeyboard(page);
  await page.addInitScript(({ keys, lastPump, pad, musicFirst }) => {
    const d = window.driver = {
      pumps: 0, held: 0, holdAt: {}, holding: -1, titleShownAt: 0, readyAt: 0, waits: [], frames: [], ticks: [],
      exitStatus: null,
      // After the recording: Down, Down, Enter on the title ("おわる").
      tail: [4, 0, 4, 0, 16],
    };
    // A pad with the standard mapping, there before the game starts, as the
    // Gamepad API shows one: the keys' bits on its D-pad (buttons 15, 14, 13,
    // 12), south (0), east (1) and Start (9).
    const gamepad = {
      id: 'firstbell test pad', index: 0, mapping: 'standard', connected: true, timestamp: 1,
      axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    const padButtons = [15, 14, 13, 12, 0, 1, 9];
    // The browser's own frame clock, for the frames a second it allows.
    const tick = (t) => {
      d.ticks.push(t);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    if (pad) {
      navigator.getGamepads = () => [gamepad];
      window.addEventListener('load', () => {
        const e = new Event('gamepadconnected');
        Object.defineProperty(e, 'gamepad', { value: gamepad });
        window.dispatchEvent(e);
      });
    }
    d.hold = (bits) => {
      if (bits === d.held) return;
      if (pad) {
        padButtons.forEach((button, i) => {
          const down = (bits & (1 << i)) !== 0;
          Object.assign(gamepad.buttons[button], { pressed: down, touched: down, value: down ? 1 : 0 });
        });
      } else {
        window.keyboard.hold(d.held, bits);
      }
      gamepad.timestamp = performance.now();
      d.held = bits;
    };
    const join = (m) => {
      if (!m || m.driven) return;
      m.driven = true;
      // The data downloaded and the WebAssembly compiled: the game starts.
      m.onRuntimeInitialized = () => { d.readyAt = performance.now(); };
      m.onGamePump = () => {
        const n = ++d.pumps;
        d.frames.push(performance.now());
        const bits = n <= lastPump ? (keys[n] || 0) : (d.tail.shift() ?? 0);
        const music = () => m.firstbellArrived('RuvoSound/RuvoBgm.mp3');
        if (musicFirst && n === 3 && !music()) {
          d.hold(bits);
          return new Promise((resolve) => {
            const look = setInterval(() => {
              if (!music()) return;
              clearInterval(look);
              resolve();
            }, 20);
          });
        }
        if (!d.holdAt[n]) {
          d.hold(bits);
          return undefined;
        }
        // The game holds before this pump, the last frame on screen, until
        // the test lets it go; the pump's keys go down then.
        delete d.holdAt[n];
        d.holding = n;
        return new Promise((resolve) => {
          d.release = () => {
            d.hold(bits);
            resolve();
          };
        });
      };
      m.onGameWait = (ms) => {
        if (!d.titleShownAt && ms === 100) d.titleShownAt = performance.now();
        d.waits.push([d.pumps, ms]);
        d.hold(0);
      };
      const exit = m.onExit;
      m.onExit = (status) => {
        d.exitStatus = status;
        exit(status);
      };
    };
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => { module = m; join(m); },
    });
  }, { keys, lastPump, pad, musicFirst });

  // Holds the game before a pump and takes a screenshot of the picture:
  // the frame of the pump before. Then lets it go.
  async function holdAt(pump) {
    try {
      await holdGameAt(page, pump);
    } catch (e) {
      const at = await page.evaluate(() => window.driver.pumps);
      if (shots) fs.writeFileSync(path.join(shots, `stuck-before-${pump}.png`), await page.screenshot());
      throw new Error(`the game did not reach pump ${pump}: it is at pump ${at}`);
    }
  }
  // Where the game puts its pictures on a 2D canvas (drawn on the CPU), the
  // pixels of each held frame that are not fully opaque, which would let the
  // page show through: by screenshot name.
  const seeThrough = {};
  async function shotAt(pump, name) {
    await holdAt(pump);
    const png = await canvasShot(page);
    if (shots) fs.writeFileSync(path.join(shots, `${name}.png`), png);
    const n = await page.evaluate(async () => {
      const c = document.getElementById('canvas');
      const canvas = window.Module.firstbellCanvas;  // none where the game draws with WebGL
      if (!canvas) return null;
      const p = await canvas.read(0, 0, c.width, c.height);
      let count = 0, least = 255;
      for (let i = 3; i < p.length; i += 4) {
        if (p[i] < 250) count++;
        least = Math.min(least, p[i]);
      }
      return [count, least];
    });
    if (n !== null) seeThrough[name] = n;
    return png;
  }
  const resume = () => resumeGame(page);

  // Compares two pictures in the game's page (lib.mjs).
  const compare = (a, b, W, H) => comparePictures(page, a, b, W, H);

  await page.goto(url);
  return { page, holdAt, shotAt, resume, compare, seeThrough, close: () => context.close() };
}

// From before pump 17 to before pump 45 the recorded keys walk the pupil:
// a small figure, so compared finely, a few cells change, all in a band
// across the room, not the whole picture.
async function checkWalking(game, how) {
  const before = await game.shotAt(17, `walk-before${how}`);
  await game.resume();
  const after = await game.shotAt(45, `walk-after${how}`);
  const d = await game.compare(before, after, 192, 108);
  const [x0, y0, x1, y1] = d.box;
  check(`walking${how} changes the picture where the pupil walks`,
        d.cells >= 8 && (x1 - x0 + 1) * (y1 - y0 + 1) < 192 * 108 * 0.25,
        `${d.cells} cells of 192x108 changed, within ${d.box.join(',')}`);
  await game.resume();
}

const asset = (name) => fs.readFileSync(path.join(assets, 'RuvoImg', name));

try {
  const game = await openGame({ musicFirst: true });
  const { page, holdAt, shotAt, resume, compare } = game;

  // --- the title --------------------------------------------------------------
  const title = await shotAt(4, 'title');
  const [titleLoad, ready] = await page.evaluate(() => [window.driver.titleShownAt, window.driver.readyAt]);
  const wholePage = await page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, 'page.png'), wholePage);
  const vsTitle = await compare(title, asset('Title.png'));
  check('the title shows', vsTitle.mean < 12, `mean difference ${vsTitle.mean.toFixed(1)}`);
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const b = document.getElementById('fullscreen').getBoundingClientRect();
    return { w: c.width, h: c.height, box: [r.left, r.top, r.width, r.height], ratio: devicePixelRatio,
             loading: !document.getElementById('loading').hidden, button: b.top >= r.bottom };
  });
  // The picture's box is 16:9, as wide as the window, the page's button
  // below it; the canvas has the screen's pixels there, or (drawn without a
  // graphics processor) the picture's own.
  check('the picture fills the window\'s width, letterboxed, sharp, the button below it',
        layout.box[0] === 0 && layout.box[2] === 1280 && layout.box[3] === 720 && layout.button &&
        ((layout.w === 1280 * layout.ratio && layout.h === 720 * layout.ratio) ||
         (layout.w === SCREEN_W && layout.h === SCREEN_H)),
        `box ${layout.box.join(',')}, canvas ${layout.w}x${layout.h}`);
  check('the loading cover is gone', !layout.loading);
  // The game and its sound hold while the window has lost the focus, and
  // go on when it is back. Sound is measured where SDL hands it to the
  // browser: the title's music plays (headless Chromium lets sound play at
  // once).
  await page.evaluate(() => {
    const node = window.Module.SDL2.audio.scriptProcessorNode;
    const play = node.onaudioprocess;
    node.onaudioprocess = (e) => {
      play(e);
      for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) {
        for (const v of e.outputBuffer.getChannelData(c)) window.driver.loudest = Math.max(window.driver.loudest, Math.abs(v));
      }
    };
  });
  const loudest = (ms) => page.evaluate(async (ms) => {
    window.driver.loudest = 0;
    await new Promise((r) => setTimeout(r, ms));
    return window.driver.loudest;
  }, ms);
  // The title's music comes down after the title: heard once it has come.
  // Whether a browser starts sound before the player's first key is the
  // browser's choice (checked below): here it is started, as a key would.
  await page.evaluate(() => window.Module.SDL2.audioContext.resume());
  let playing = 0;
  for (let tries = 0; tries < 25 && playing <= 0.01; tries++) playing = await loudest(400);
  const blurred = await page.evaluate(async () => {
    window.dispatchEvent(new FocusEvent('blur'));
    window.driver.holding = -1;
    window.driver.release();
    const at = window.driver.pumps;
    await new Promise((r) => setTimeout(r, 200));
    return at;
  });
  const quiet = await loudest(400);
  const heldPumps = await page.evaluate((at) => window.driver.pumps - at, blurred);
  await page.evaluate(() => {
    window.driver.holdAt[5] = true;
    window.dispatchEvent(new FocusEvent('focus'));
  });
  await holdAt(5);
  const again = await loudest(400);
  check('the game and its sound hold while the window has lost focus, and go on after',
        heldPumps === 0 && playing > 0.01 && quiet === 0 && again > 0.01,
        `${heldPumps} pumps in 0.6 s; loudest ${playing.toFixed(3)} before, ${quiet.toFixed(3)} without focus, ${again.toFixed(3)} after`);

  // A browser that waits for the player's first key keeps sound suspended,
  // as here. The page says so until the first key (Enter at pump 5) starts it.
  const note = await page.evaluate(async () => {
    await window.Module.SDL2.audioContext.suspend();
    await new Promise((r) => setTimeout(r, 50));
    return !document.getElementById('sound').hidden;
  });
  check('while sound waits for a key the page says so', note);
  await resume();

  // --- the opening message, the pause menu, walking -----------------------------
  const message = await shotAt(10, 'message');
  let d = await compare(title, message);
  check('Enter opens the opening message', d.share > 0.05, `${(d.share * 100).toFixed(0)}% changed`);
  const sound = await page.evaluate(() => ({
    state: window.Module.SDL2 && window.Module.SDL2.audioContext && window.Module.SDL2.audioContext.state,
    note: !document.getElementById('sound').hidden,
  }));
  check('sound has started with the first key, and the note is gone', sound.state === 'running' && !sound.note,
        `audio ${sound.state}`);
  await resume();

  const menu = await shotAt(13, 'menu');
  d = await compare(message, menu);
  check('Esc opens the pause menu', d.share > 0.01, `${(d.share * 100).toFixed(0)}% changed`);

  // A hidden tab: the page suspends the sound, and lets it go on when the
  // tab shows again. (The game itself holds as the browser gives a hidden
  // tab no frames.)
  const hiding = await page.evaluate(async () => {
    const ctx = window.Module.SDL2.audioContext;
    const show = async (hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
      await new Promise((r) => setTimeout(r, 200));
      return ctx.state;
    };
    const hidden = await show(true);
    const shown = await show(false);
    delete document.hidden;
    delete document.visibilityState;
    return { hidden, shown };
  });
  check('a hidden tab suspends the sound, and it goes on when the tab shows',
        hiding.hidden === 'suspended' && hiding.shown === 'running', `${hiding.hidden}, then ${hiding.shown}`);

  // The full-screen button asks for full screen, for the whole stage.
  const full = await page.evaluate(() => {
    const button = document.getElementById('fullscreen');
    const r = button.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, shown: r.width > 0 && r.height > 0 };
  });
  let fullScreen = '';
  if (full.shown) {
    await page.mouse.click(full.x, full.y);
    await page.waitForFunction(() => document.fullscreenElement, null, { timeout: 5000 }).catch(() => {});
    fullScreen = await page.evaluate(() => (document.fullscreenElement ? document.fullscreenElement.id : ''));
    await page.evaluate(() => (document.fullscreenElement ? document.exitFullscreen() : null));
    await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 });
  }
  check('the full-screen button puts the game in full screen', fullScreen === 'stage',
        full.shown ? `full screen: ${fullScreen || 'none'}` : 'no button');
  await resume();

  await checkWalking(game, '');

  // --- the chase's caption --------------------------------------------------------
  // The first chase's 90th frame (pump 1986): with the page's sound running
  // no caption at the upper left; the page's 字幕 switch turns it on from the
  // next frame, and pressed again it goes.
  const captionPixels = async (pump, name) => {
    await shotAt(pump, name);
    return page.evaluate(async () => {
      const canvas = window.Module.firstbellCanvas;  // none where the game draws with WebGL
      if (!canvas) return null;
      const p = await canvas.read(16, 16, 480, 44);
      let n = 0;
      for (let i = 0; i < p.length; i += 4)
        if (Math.abs(p[i] - 255) < 40 && Math.abs(p[i + 1] - 220) < 40 && Math.abs(p[i + 2] - 140) < 40) n++;
      return n;
    });
  };
  // In full screen (as the game is here) the switch is hidden with the
  // language's; it is worked as its click would.
  const captionsSwitch = () => page.evaluate(() => document.getElementById('captions').click());
  const heard = await captionPixels(1986, 'chase-heard');
  await captionsSwitch();
  await resume();
  const asked = await captionPixels(1988, 'chase-captions-on');
  await captionsSwitch();
  await resume();
  const back = await captionPixels(1990, 'chase-captions-back');
  check('the chase shows its caption only when asked while its music is heard',
        heard === null || (heard < 20 && asked > 150 && back < 20),
        heard === null ? 'drawn with WebGL: not read' : `caption pixels ${heard}, asked ${asked}, back ${back}`);
  await resume();

  // --- the clear screen ---------------------------------------------------------
  const progress = setInterval(async () => {
    const at = await page.evaluate(() => window.driver.pumps).catch(() => null);
    if (at !== null) console.log(`     ... pump ${at} of ${lastPump}`);
  }, 15000);
  const clearPump = 3087;
  const clear = await shotAt(clearPump, 'clear').finally(() => clearInterval(progress));
  const vsClear = await compare(clear, asset('GameClear.png'));
  check('the playthrough reaches the clear screen', vsClear.mean < 12, `mean difference ${vsClear.mean.toFixed(1)}`);
  await resume();

  // --- "おわる" -------------------------------------------------------------------
  await page.waitForFunction(() => window.driver.exitStatus !== null, null, { timeout: 60000, polling: 100 });
  await page.waitForTimeout(200);
  const ended = await page.evaluate(() => ({
    status: window.driver.exitStatus,
    shown: !document.getElementById('ended').hidden,
    text: document.getElementById('ended').innerText,
  }));
  const endShot = await page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, 'ended.png'), endShot);
  check('the title\'s third entry ends the game and the page shows it',
        ended.status === 0 && ended.shown, ended.text.replace(/\s+/g, ' '));

  const notOpaque = Object.entries(game.seeThrough).filter(([, [n]]) => n > 0);
  const least = Math.min(...Object.values(game.seeThrough).map(([, a]) => a));
  check('every picture on the canvas is opaque', notOpaque.length === 0,
        Object.keys(game.seeThrough).length === 0 ? 'drawn with WebGL: not read'
          : notOpaque.map(([name, [n]]) => `${name}: ${n} pixels`).join(', ') || `least alpha ${least}`);

  // --- figures ------------------------------------------------------------------
  const run = await page.evaluate(() => {
    const d = window.driver;
    // Frames a second in play: the gaps between pumps, leaving out frames
    // that held a wait and the held stretches.
    let frames = 0, time = 0;
    const waited = new Set(d.waits.map(([p]) => p));
    const last = Math.min(d.frames.length, 3080) - 1;
    for (let n = 20; n <= last; n++) {
      const gap = d.frames[n] - d.frames[n - 1];
      if (waited.has(n) || waited.has(n + 1) || gap > 100) continue;
      frames++;
      time += gap;
    }
    // The browser's frame clock over the same stretch, its held moments left
    // out alike.
    let ticks = 0, tickTime = 0;
    for (let i = 1; i < d.ticks.length; i++) {
      const gap = d.ticks[i] - d.ticks[i - 1];
      if (d.ticks[i - 1] < d.frames[19] || d.ticks[i] > d.frames[last] || gap > 100) continue;
      ticks++;
      tickTime += gap;
    }
    return { fps: frames / (time / 1000), seconds: time / 1000, clock: ticks / (tickTime / 1000),
             heap: performance.memory ? performance.memory.totalJSHeapSize : 0 };
  });
  const wasm = await page.evaluate(() => (window.Module.HEAP8 ? window.Module.HEAP8.length : 0));
  let bytes = 0;
  for (const f of fs.readdirSync(site, { recursive: true })) {
    const s = fs.statSync(path.join(site, f));
    if (s.isFile()) bytes += s.size;
  }
  console.log(`figure: first title frame ${(titleLoad / 1000).toFixed(2)} s after navigation ` +
              `(the game started at ${(ready / 1000).toFixed(2)} s)`);
  console.log(`figure: ${run.fps.toFixed(2)} frames a second over ${run.seconds.toFixed(0)} s of play ` +
              `(the browser's frame clock gave ${run.clock.toFixed(2)})`);
  console.log(`figure: memory: wasm ${(wasm / 2 ** 20).toFixed(0)} MiB, JavaScript heap ${(run.heap / 2 ** 20).toFixed(0)} MiB`);
  console.log(`figure: folder ${(bytes / 2 ** 20).toFixed(1)} MiB`);
  check('the folder is under 16 MB', bytes < 16e6, `${bytes} bytes`);
  await game.close();

  // --- a game pad ------------------------------------------------------------------
  // The start of the playthrough again, its keys on the pad; the data after
  // the title (the classroom, the font) comes late, after the opening
  // message is due, which waits for it.
  const parts = JSON.parse(fs.readFileSync(path.join(site, 'firstbell-files.json'), 'utf8')).parts;
  server.delay[pieceOf(parts.find((p) => !p.title && !p.lang), 'font/').name] = 3000;
  const padGame = await openGame({ pad: true });
  const padTitle = await padGame.shotAt(4, 'pad-title');
  await padGame.resume();
  const padMessage = await padGame.shotAt(10, 'pad-message');
  d = await padGame.compare(padTitle, padMessage);
  check('on a game pad the south button opens the opening message', d.share > 0.05,
        `${(d.share * 100).toFixed(0)}% changed`);
  // The message window (from row 83 of 108) as before; above it the room's
  // sparkle has moved on while the game waited.
  d = await padGame.compare(message, padMessage, 192, 108);
  check('with the data late, the opening message waits for it and shows as before',
        d.cells === 0 || d.box[3] < 83, `${d.cells} cells of 192x108 differ, within ${d.box}`);
  await padGame.resume();
  await checkWalking(padGame, ' on the D-pad');
  await padGame.close();
} finally {
  await browser.close();
  server.close();
}

for (const p of problems) console.log(p);
check('no page error and no console error', problems.length === 0, `${problems.length}`);
endChecks();
