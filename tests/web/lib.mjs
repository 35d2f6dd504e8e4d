// What the browser tests share: Debian's Chromium, headless and quiet, and
// the game's screen size as the game itself has it.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const assets = path.join(root, 'assets');

// kit::ScreenWidth and kit::ScreenHeight, read from src/kit/kit.h as
// tools/assets/school.py reads them: the picture's own pixels.
const kit = fs.readFileSync(path.join(root, 'src/kit/kit.h'), 'utf8');
const constant = (name) => {
  const m = new RegExp(`inline constexpr int ${name} = (\\d+);`).exec(kit);
  if (!m) throw new Error(`no ${name} in src/kit/kit.h`);
  return Number(m[1]);
};
export const SCREEN_W = constant('ScreenWidth');
export const SCREEN_H = constant('ScreenHeight');

// Each check a line as it is made; at the end the tally, and the process
// fails where any check failed.
const failures = [];
let passed = 0;
export function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  if (ok) passed++;
  else failures.push(name);
}
export function endChecks() {
  console.log(`${passed} passed, ${failures.length} failed${failures.length ? `: ${failures.join('; ')}` : ''}`);
  process.exit(failures.length ? 1 : 0);
}

// Chromium without what would reach out to the network on its own; `gpu`:
// how it draws (no graphics processor unless asked).
export function launchChromium(gpu = ['--disable-gpu']) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', ...gpu, '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// Where a file of the game's data is in the pieces its part comes in
// (firstbell-files.json, tools/build/web/pack_data.py): the piece that holds its
// byte `into` (a path ending in "/": the first file under it), and where
// that byte is in the piece.
export function pieceOf(part, path, into = 0) {
  let at = 0;
  for (const f of part.files) {
    if (f.path === path || (path.endsWith('/') && f.path.startsWith(path))) {
      at += into;
      for (const piece of part.pieces) {
        if (at < piece.size) return { name: piece.name, at, file: f };
        at -= piece.size;
      }
    }
    at += f.size;
  }
  throw new Error(`no ${path} in ${part.name}`);
}

// Where the touch controls and the page's own buttons are, in CSS px, and
// where the picture is.
export async function controlBoxes(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const el = document.getElementById(id);
      if (!el || el.hidden || el.closest('[hidden]')) return null;
      const r = el.getBoundingClientRect();
      return r.width > 0 ? { x: r.left, y: r.top, w: r.width, h: r.height } : null;
    };
    return { pad: box('pad'), action: box('action'), pause: box('pause'), fullscreen: box('fullscreen'),
             sound: box('sound'), lang: box('lang'), gear: box('settingsButton'), canvas: box('canvas'),
             W: innerWidth, H: innerHeight };
  });
}
export const overlap = (a, b) => a && b && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

// The game's words the controls must leave clear, in the picture's own
// pixels: the title's menu (its entries in the title picture, from 114, 809
// to 336, 1038, and the cursor from x 50 beside them) and the message
// window's text (up to three lines drawn from 400, 860, at up to 48 px).
const WORDS = { menu: { x: 48, y: 800, w: 296, h: 248 }, 'message text': { x: 400, y: 850, w: 1500, h: 180 } };

// Whether the controls (controlBoxes) are big enough, on the screen, apart
// from each other and the page's buttons, and off the title's menu and the
// message window's text: {ok, detail}.
export function controlsPlaced(b) {
  const controls = ['pad', 'action', 'pause'].map((k) => [k, b[k]]);
  const small = controls.filter(([, r]) => !r || r.w < 48 || r.h < 48).map(([k]) => k);
  const off = controls.filter(([, r]) => r && (r.x < 0 || r.y < 0 || r.x + r.w > b.W || r.y + r.h > b.H)).map(([k]) => k);
  const all = [...controls, ['fullscreen', b.fullscreen], ['sound', b.sound], ['lang', b.lang], ['gear', b.gear]]
    .filter(([, r]) => r);
  const crossed = [];
  for (let i = 0; i < all.length; i++) {
    for (let j = i + 1; j < all.length; j++) if (overlap(all[i][1], all[j][1])) crossed.push(`${all[i][0]}/${all[j][0]}`);
  }
  const c = b.canvas;
  const onWords = [];
  for (const [words, r] of Object.entries(WORDS)) {
    const box = { x: c.x + r.x * c.w / SCREEN_W, y: c.y + r.y * c.h / SCREEN_H,
                  w: r.w * c.w / SCREEN_W, h: r.h * c.h / SCREEN_H };
    for (const [k, control] of controls) if (overlap(control, box)) onWords.push(`${k} on the ${words}`);
  }
  return { ok: !small.length && !off.length && !crossed.length && !onWords.length,
           detail: `small: ${small.join(',') || '-'}; off screen: ${off.join(',') || '-'}; ` +
                   `overlapping: ${crossed.join(',') || '-'}; over the words: ${onWords.join(',') || '-'}` };
}

// The page's errors and console errors, as they come: none may appear.
export function watchProblems(page) {
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  return problems;
}

// Compares two pictures (PNG buffers or data URLs), each scaled to W x H
// cells, in `page` (while the game holds, in its own page: a second page
// would hide it): the mean difference per channel (0..255), and the cells
// whose three channels differ by more than 30 in all, with their share and
// the box around them.
export async function comparePictures(page, a, b, W = 96, H = 54) {
  const url = (p) => (typeof p === 'string' ? p : `data:image/png;base64,${p.toString('base64')}`);
  return page.evaluate(async ([a, b, W, H]) => {
    const pixels = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const g = new OffscreenCanvas(W, H).getContext('2d');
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
    return { mean: sum / (W * H), cells, share: cells / (W * H), box: [x0, y0, x1, y1] };
  }, [url(a), url(b), W, H]);
}

// The keys as the recorded playthroughs give them, a bit each
// (tests/support/key_bits.h): right, left, down, up, Enter, Space, Esc. In
// the page, before its own scripts: window.keyboard.hold(from, to) sends the
// key events that take the keys held from `from` to `to`.
export function addKeyboard(page) {
  return page.addInitScript(() => {
    const codes = ['ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'Enter', 'Space', 'Escape'];
    const send = (type, bit) => window.dispatchEvent(new KeyboardEvent(type, {
      code: codes[Math.log2(bit)], key: codes[Math.log2(bit)] === 'Space' ? ' ' : codes[Math.log2(bit)],
      bubbles: true, cancelable: true,
    }));
    window.keyboard = {
      hold(from, to) {
        for (let bit = 1; bit < 128; bit <<= 1) {
          if ((from & bit) && !(to & bit)) send('keyup', bit);
          else if (!(from & bit) && (to & bit)) send('keydown', bit);
        }
      },
    };
  });
}

// With a driver in the page that holds the game before a pump where
// window.driver.holdAt asks and says so in window.driver.holding, and lets
// it go with window.driver.release() (play.mjs, phone.mjs): holds the game
// before pump `pump`, the frame before it on the screen.
export async function holdGameAt(page, pump, timeout = 180000) {
  await page.evaluate((n) => { window.driver.holdAt[n] = true; }, pump);
  await page.waitForFunction((n) => window.driver.holding === n, pump, { timeout, polling: 50 });
}
// Lets the held game go on.
export function resumeGame(page) {
  return page.evaluate(() => {
    window.driver.holding = -1;
    return window.driver.release();
  });
}
// A screenshot of the canvas, where it is on the page: a PNG.
export async function canvasShot(page) {
  const clip = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  return page.screenshot({ clip });
}

// Waits for the page's loading note to go and the title to settle.
export async function waitForTitle(page) {
  await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 60000 });
  await page.waitForTimeout(1500);
}

// Joins the Module object page.js makes, in the page before its scripts
// run: `join(m)` runs in the page on each one as it is set, so that a test
// can wrap its hooks before the game calls them.
export function joinModule(page, join) {
  return page.addInitScript((source) => {
    const joinIt = (0, eval)(`(${source})`);
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => {
        module = m;
        joinIt(m);
      },
    });
  }, join.toString());
}
