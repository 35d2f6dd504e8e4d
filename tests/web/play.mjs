// Plays the browser build in Debian's Chromium, headless, from the title to
// the clear screen and out through "おわる", with the keys of the recorded
// playthrough (tests/stress/record_playthrough.cpp) sent as key events,
// frame-locked: before each of the game's pumps the page's hook
// (Module.onGamePump, src/kit/sdl/browser.cpp) sends the keys that pump's
// frame held, and every wait lets them go, as the desktop driver does.
//
//   node play.mjs SITE KEYS [SHOTS]
//
// SITE is the folder to serve (index.html and the game), KEYS the recorded
// playthrough, SHOTS a folder for the screenshots (default: none kept).
// Checks, each with a screenshot: the title; Enter opens the opening message;
// Esc opens the pause menu; walking changes the picture where the pupil
// walks; the game holds while the window has lost focus; the clear screen;
// the title's third entry ends the game and the page shows it. No page error
// and no console error in the whole run. Prints the figures: time to the
// first title frame, frames a second in play, memory, and the folder's size.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [siteArg, keysFile, shots] = process.argv.slice(2);
if (!siteArg || !keysFile) {
  console.error('usage: node play.mjs SITE KEYS [SHOTS]');
  process.exit(2);
}
const site = path.resolve(siteArg);
const assets = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../assets');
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
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                '.txt': 'text/plain; charset=utf-8' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Content-Length': fs.statSync(file).size });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- the browser -------------------------------------------------------------------
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const failures = [];
const problems = [];  // page errors and console errors: none allowed
let passed = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  if (ok) passed++;
  else failures.push(name);
}

try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));

  // The driver, in the page before its own script: it joins the Module
  // object page.js makes.
  await page.addInitScript(({ keys, lastPump }) => {
    const codes = ['ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'Enter', 'Space', 'Escape'];
    const d = window.driver = {
      pumps: 0, held: 0, holdAt: {}, holding: -1, titleShownAt: 0, waits: [], frames: [],
      exitStatus: null,
      // After the recording: Down, Down, Enter on the title ("おわる").
      tail: [4, 0, 4, 0, 16],
    };
    const send = (type, bit) => window.dispatchEvent(new KeyboardEvent(type, {
      code: codes[Math.log2(bit)], key: codes[Math.log2(bit)] === 'Space' ? ' ' : codes[Math.log2(bit)],
      bubbles: true, cancelable: true,
    }));
    d.hold = (bits) => {
      for (let bit = 1; bit < 128; bit <<= 1) {
        if ((d.held & bit) && !(bits & bit)) send('keyup', bit);
        if (!(d.held & bit) && (bits & bit)) send('keydown', bit);
      }
      d.held = bits;
    };
    const join = (m) => {
      if (!m || m.driven) return;
      m.driven = true;
      m.onGamePump = () => {
        const n = ++d.pumps;
        d.frames.push(performance.now());
        const bits = n <= lastPump ? (keys[n] || 0) : (d.tail.shift() ?? 0);
        d.hold(bits);
        if (d.holdAt[n]) {
          // The game holds before this pump, the last frame on screen,
          // until the test lets it go.
          delete d.holdAt[n];
          d.holding = n;
          return new Promise((resolve) => { d.release = resolve; });
        }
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
  }, { keys, lastPump });

  // Holds the game before a pump and takes a screenshot of the picture:
  // the frame of the pump before. Then lets it go.
  const box = { x: 0, y: 40, width: 1280, height: 720 };  // 16:9 in 1280x800
  async function holdAt(pump) {
    await page.evaluate((n) => { window.driver.holdAt[n] = true; }, pump);
    try {
      await page.waitForFunction((n) => window.driver.holding === n, pump, { timeout: 180000, polling: 50 });
    } catch (e) {
      const at = await page.evaluate(() => window.driver.pumps);
      if (shots) fs.writeFileSync(path.join(shots, `stuck-before-${pump}.png`), await page.screenshot());
      throw new Error(`the game did not reach pump ${pump}: it is at pump ${at}`);
    }
  }
  async function shotAt(pump, name) {
    await holdAt(pump);
    const png = await page.screenshot({ clip: box });
    if (shots) fs.writeFileSync(path.join(shots, `${name}.png`), png);
    return png;
  }
  async function resume() {
    await page.evaluate(() => {
      window.driver.holding = -1;
      window.driver.release();
    });
  }

  // Compares pictures, each scaled to W x H cells (96x54 unless given): the
  // mean difference per channel (0..255), the share of cells that differ and
  // the box around them. In the game's page, while the game holds (a second
  // page would hide it).
  async function compare(a, b, W = 96, H = 54) {
    return page.evaluate(async ([a, b, W, H]) => {
      const pixels = async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        const c = new OffscreenCanvas(W, H);
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0, W, H);
        return g.getImageData(0, 0, W, H).data;
      };
      const [p, q] = await Promise.all([pixels(a), pixels(b)]);
      let sum = 0, cells = 0, x0 = W, x1 = -1, y0 = H, y1 = -1;
      for (let i = 0; i < p.length; i += 4) {
        const d = Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]);
        sum += d / 3;
        if (d > 30) {
          const x = (i / 4) % W, y = Math.floor(i / 4 / W);
          cells++;
          x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
        }
      }
      return { mean: sum / (p.length / 4), cells, share: cells / (W * H), box: [x0, y0, x1, y1] };
    }, [...[a, b].map((png) => `data:image/png;base64,${png.toString('base64')}`), W, H]);
  }
  const asset = (name) => fs.readFileSync(path.join(assets, 'RuvoImg', name));

  // --- the title --------------------------------------------------------------
  await page.goto(url);
  const title = await shotAt(4, 'title');
  const titleLoad = await page.evaluate(() => window.driver.titleShownAt);
  const wholePage = await page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, 'page.png'), wholePage);
  const vsTitle = await compare(title, asset('Title.png'));
  check('the title shows', vsTitle.mean < 12, `mean difference ${vsTitle.mean.toFixed(1)}`);
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, box: [r.left, r.top, r.width, r.height], ratio: devicePixelRatio,
             loading: !document.getElementById('loading').hidden };
  });
  // The picture's box is 16:9, centred; the canvas has the screen's pixels
  // there, or (drawn without a graphics processor) the picture's own.
  check('the picture fills the window, letterboxed, sharp',
        layout.box.join() === '0,40,1280,720' &&
        ((layout.w === 1280 * layout.ratio && layout.h === 720 * layout.ratio) ||
         (layout.w === 1920 && layout.h === 1080)),
        `box ${layout.box.join(',')}, canvas ${layout.w}x${layout.h}`);
  check('the loading cover is gone', !layout.loading);
  // Headless Chromium lets sound play at once; a browser that waits for the
  // player's first key keeps it suspended, as here. The page says so until
  // the first key (Enter at pump 5) starts it.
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
  await resume();

  // Focus lost with no key held: the game holds (its frames stop) until the
  // window has the focus again.
  await holdAt(14);
  const held = await page.evaluate(async () => {
    window.dispatchEvent(new FocusEvent('blur'));
    window.driver.holding = -1;
    window.driver.release();
    const at = window.driver.pumps;
    await new Promise((r) => setTimeout(r, 500));
    const moved = window.driver.pumps - at;
    window.dispatchEvent(new FocusEvent('focus'));
    return moved;
  });
  check('the game holds while the window has lost focus', held === 0, `${held} pumps in 0.5 s`);

  const before = await shotAt(17, 'walk-before');
  await resume();
  const after = await shotAt(45, 'walk-after');
  // The pupil is a small figure: compared finely, a few cells change, all
  // in a band across the room, not the whole picture.
  d = await compare(before, after, 192, 108);
  const [x0, y0, x1, y1] = d.box;
  check('walking changes the picture where the pupil walks',
        d.cells >= 8 && (x1 - x0 + 1) * (y1 - y0 + 1) < 192 * 108 * 0.25,
        `${d.cells} cells of 192x108 changed, within ${d.box.join(',')}`);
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

  // --- figures ------------------------------------------------------------------
  const run = await page.evaluate(() => {
    const d = window.driver;
    // Frames a second in play: the gaps between pumps, leaving out frames
    // that held a wait and the held stretches.
    let frames = 0, time = 0;
    const waited = new Set(d.waits.map(([p]) => p));
    for (let n = 20; n < Math.min(d.frames.length, 3080); n++) {
      const gap = d.frames[n] - d.frames[n - 1];
      if (waited.has(n) || waited.has(n + 1) || gap > 100) continue;
      frames++;
      time += gap;
    }
    return { fps: frames / (time / 1000), seconds: time / 1000, heap: performance.memory ? performance.memory.totalJSHeapSize : 0 };
  });
  const wasm = await page.evaluate(() => (window.Module.HEAP8 ? window.Module.HEAP8.length : 0));
  let bytes = 0;
  for (const f of fs.readdirSync(site, { recursive: true })) {
    const s = fs.statSync(path.join(site, f));
    if (s.isFile()) bytes += s.size;
  }
  console.log(`figure: first title frame ${(titleLoad / 1000).toFixed(2)} s after navigation`);
  console.log(`figure: ${run.fps.toFixed(2)} frames a second over ${run.seconds.toFixed(0)} s of play`);
  console.log(`figure: memory: wasm ${(wasm / 2 ** 20).toFixed(0)} MiB, JavaScript heap ${(run.heap / 2 ** 20).toFixed(0)} MiB`);
  console.log(`figure: folder ${(bytes / 2 ** 20).toFixed(1)} MiB`);
  check('the folder is under 16 MB', bytes < 16e6, `${bytes} bytes`);
} finally {
  await browser.close();
  server.close();
}

for (const p of problems) console.log(p);
check('no page error and no console error', problems.length === 0, `${problems.length}`);
console.log(`${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
