// The page's own controls around the game, in Debian's Chromium, headless:
//
//   node page.mjs SITE [SHOTS]
//
// - Taps and clicks on the picture's menus: a tap on each title entry and
//   on each pause-menu entry moves the cursor there and chooses it (the
//   entries as the game reports them, Module.onGameChoices); the pause
//   button with the pause menu open closes it through its first entry.
// - The language switch shows only where a new start loses nothing (while
//   the game loads and on its title); during play it is out of the way and
//   a tap where it was loses nothing. It works with a tap while another
//   finger holds the pad, with Enter when it has the focus, and where
//   storage throws (the address carries the choice).
// - Touches the browser cancels log no console error.
// - A manifest without the data after the title says so, rather than the
//   game waiting for ever.
// - At six sizes (phones and tablets both ways, a desktop at 1366x768 and at
//   200 % zoom) none of the page's controls covers the title's entries, the
//   message window's text or the pause menu.
// - The title's frame from the poster's pixels is the title picture's,
//   pixel for pixel, and where the browser gives a page's canvas back with
//   noise in it, from the picture's PNG the same.
// No page error and no console error anywhere.
import fs from 'node:fs';
import path from 'node:path';
import { check, endChecks, joinModule, launchChromium, SCREEN_W, watchProblems } from './lib.mjs';
import { serve } from './serve.mjs';

const [siteArg, shots] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node page.mjs SITE [SHOTS]');
  process.exit(2);
}
const site = path.resolve(siteArg);
if (shots) fs.mkdirSync(shots, { recursive: true });

const server = await serve(site);
const browser = await launchChromium();

const phone = (width, height) => ({ viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
const desktop = (width, height, zoom = 1) => ({ viewport: { width: width / zoom, height: height / zoom },
                                               deviceScaleFactor: zoom });

// A page of the game with what the game reports of its menus recorded
// (window.seen): the entries showing now, and every change.
async function open(options, { locale = 'ja-JP', before = null, query = '' } = {}) {
  const context = await browser.newContext({ locale, ...options });
  const page = await context.newPage();
  const problems = watchProblems(page);
  const cdp = await context.newCDPSession(page);
  if (before) await before(page);
  await page.addInitScript(() => { window.seen = { choices: null, changes: [] }; });
  await joinModule(page, (m) => {
    const seen = window.seen;
    const told = m.onGameChoices;
    m.onGameChoices = (c) => {
      seen.choices = c;
      seen.changes.push(c && { menu: c.menu, cursor: c.cursor });
      told(c);
    };
  });
  await page.goto(server.url + query);
  return { context, page, cdp, problems, close: () => context.close() };
}
const showing = (page, menu) => page.waitForFunction(
  (menu) => (menu === null ? window.seen.choices === null : window.seen.choices && window.seen.choices.menu === menu),
  menu, { timeout: 60000, polling: 50 });
const settle = (page, ms = 800) => page.waitForTimeout(ms);
// A key pressed as the page's controls press it (a real key would hide them).
const key = (page, code) => page.evaluate((code) => {
  for (const type of ['keydown', 'keyup']) {
    window.dispatchEvent(new KeyboardEvent(type, { code, key: code, bubbles: true, cancelable: true }));
  }
}, code);

// The middle of a box of the picture's own pixels, in the page's.
async function onPage(page, box) {
  return page.evaluate(([box, W]) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = r.width / W;
    return { x: r.left + (box.x + box.w / 2) * s, y: r.top + (box.y + box.h / 2) * s };
  }, [box, SCREEN_W]);
}
// Fingers down (touchStart: all that touch now), moved, or lifted
// (touchEnd: those that leave); each point's id is its finger, 0 unless set.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id || 0, radiusX: 4, radiusY: 4, force: 1 })),
  });
}
async function tapAt(game, p, how) {
  if (how === 'mouse') {
    await game.page.mouse.click(p.x, p.y);
  } else {
    await touch(game.cdp, 'touchStart', [p]);
    await touch(game.cdp, 'touchEnd', []);
  }
}
async function tapEntry(game, entry, how) {
  const box = await game.page.evaluate((i) => window.seen.choices.entries[i], entry);
  await tapAt(game, await onPage(game.page, box), how);
}
async function tapElement(game, selector) {
  const r = await game.page.evaluate((s) => {
    const b = document.querySelector(s).getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, selector);
  await tapAt(game, r, 'touch');
}
// The cursor each menu last showed before it closed.
const lastCursor = (page, menu) => page.evaluate((menu) => {
  const c = window.seen.changes;
  for (let i = c.length - 1; i > 0; i--) if (c[i] === null && c[i - 1] && c[i - 1].menu === menu) return c[i - 1].cursor;
  return -1;
}, menu);

// --- taps on the menus ---------------------------------------------------------------------------
async function menusByTouch() {
  const game = await open(phone(844, 390));
  const { page } = game;
  await showing(page, 'title');
  await settle(page);
  // "つづきから" (nothing saved: the first room, as a new game has it, with no message).
  await tapEntry(game, 1, 'touch');
  await showing(page, null);
  check('touch: a tap on the title\'s middle entry moves the cursor there and chooses it',
        (await lastCursor(page, 'title')) === 1, JSON.stringify(await page.evaluate(() => window.seen.changes)));
  await settle(page);
  const playing = await page.evaluate(() => getComputedStyle(document.getElementById('lang')).visibility);
  // A tap where the switch is: nothing happens during play.
  await tapElement(game, '#lang button[lang="en"]');
  await settle(page, 1500);
  const still = await page.evaluate(() => document.documentElement.lang === 'ja' && window.seen.choices === null &&
                                          performance.getEntriesByType('navigation').length === 1);
  check('touch: during play the language switch is out of the way, and a tap there loses nothing',
        playing === 'hidden' && still, `switch ${playing}`);

  await tapElement(game, '#pause');
  await showing(page, 'pause');
  await settle(page);
  if (shots) fs.writeFileSync(path.join(shots, 'page-pause-menu.png'), await page.screenshot());
  await tapEntry(game, 1, 'touch');  // セーブ: the menu stays open
  await page.waitForFunction(() => window.seen.choices && window.seen.choices.cursor === 1, null, { timeout: 10000 });
  await settle(page, 1200);
  const saved = await page.evaluate(() => window.seen.choices && window.seen.choices.menu === 'pause' &&
                                          window.seen.choices.cursor === 1);
  check('touch: a tap on the pause menu\'s save entry moves the cursor there and chooses it (the menu stays)', saved);
  await tapElement(game, '#pause');
  await showing(page, null);
  check('touch: the pause button with the pause menu open closes it through "とじる"',
        (await lastCursor(page, 'pause')) === 0);
  await settle(page);
  await tapElement(game, '#pause');
  await showing(page, 'pause');
  await settle(page);
  await tapEntry(game, 2, 'touch');  // タイトルへ
  await showing(page, 'title');
  check('touch: a tap on the pause menu\'s last entry goes back to the title', (await lastCursor(page, 'pause')) === 2);
  await settle(page);
  await tapEntry(game, 2, 'touch');  // おわる
  // The game ends there: the title is the last it reports, its cursor on "おわる".
  await page.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 20000 });
  const last = await page.evaluate(() => window.seen.changes[window.seen.changes.length - 1]);
  check('touch: a tap on the title\'s last entry ends the game', last && last.menu === 'title' && last.cursor === 2,
        JSON.stringify(last));
  check('touch: no page error and no console error', game.problems.length === 0, game.problems.join('; '));
  await game.close();

  // A click with the mouse chooses as a tap does; the first entry starts a
  // new game (its opening message).
  const click = await open(desktop(1280, 720));
  await showing(click.page, 'title');
  await settle(click.page);
  await click.page.keyboard.press('ArrowDown');
  await click.page.waitForFunction(() => window.seen.choices && window.seen.choices.cursor === 1, null, { timeout: 10000 });
  await tapEntry(click, 0, 'mouse');
  await showing(click.page, null);
  check('mouse: a click on the title\'s first entry moves the cursor there and chooses it',
        (await lastCursor(click.page, 'title')) === 0);
  check('mouse: no page error and no console error', click.problems.length === 0, click.problems.join('; '));
  await click.close();
}

// --- the language switch ------------------------------------------------------------------------
async function languageSwitch() {
  const reloadsInEnglish = (page) => page.waitForFunction(
    () => document.documentElement.lang === 'en' && window.seen && window.seen.choices, null,
    { timeout: 60000, polling: 100 }).then(() => true, () => false);

  // A tap on "English" while another finger holds the pad.
  let game = await open(phone(844, 390));
  await showing(game.page, 'title');
  await settle(game.page);
  const pad = await game.page.evaluate(() => {
    const b = document.getElementById('pad').getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height * 0.2, id: 1 };
  });
  const en = await game.page.evaluate(() => {
    const b = document.querySelector('#lang button[lang="en"]').getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2, id: 2 };
  });
  // Where the touch controls show, the settings' panel holds the language
  // instead, and the switch is not on the screen at all.
  const switchShown = await game.page.evaluate(() => document.getElementById('lang').getBoundingClientRect().width > 0);
  if (switchShown) {
    await touch(game.cdp, 'touchStart', [pad]);
    await touch(game.cdp, 'touchStart', [pad, en]);
    await touch(game.cdp, 'touchEnd', [en]);
    check('a tap on the switch while another finger holds the pad changes the language',
          await reloadsInEnglish(game.page));
    await touch(game.cdp, 'touchEnd', []).catch(() => {});
  }
  check('the switch by touch: no page error and no console error', game.problems.length === 0, game.problems.join('; '));
  await game.close();

  // Enter on the switch when it has the focus (Tab from the page).
  game = await open(desktop(1280, 720));
  await showing(game.page, 'title');
  await settle(game.page);
  await game.page.focus('#lang button[lang="en"]');
  await game.page.keyboard.press('Enter');
  check('Enter on the focused switch changes the language', await reloadsInEnglish(game.page));
  await game.close();

  // Storage that throws: the address carries the choice.
  game = await open(desktop(1280, 720), {
    before: (page) => page.addInitScript(() => {
      const refuse = () => { throw new DOMException('storage is off', 'SecurityError'); };
      Storage.prototype.getItem = refuse;
      Storage.prototype.setItem = refuse;
    }),
  });
  await showing(game.page, 'title');
  await game.page.locator('#lang button[lang="en"]').click();
  const english = await reloadsInEnglish(game.page);
  check('with storage that throws the switch still changes the language', english, game.page.url());
  check('the switch: no page error and no console error', game.problems.length === 0, game.problems.join('; '));
  await game.close();
}

// --- faults ---------------------------------------------------------------------------------------
async function faults() {
  // Touches on the picture that the browser takes back.
  let game = await open(phone(844, 390));
  await showing(game.page, 'title');
  const middle = await onPage(game.page, { x: 900, y: 300, w: 100, h: 100 });
  for (let i = 0; i < 30; i++) {
    await touch(game.cdp, 'touchStart', [middle, { x: middle.x + 40, y: middle.y, id: 1 }]);
    await touch(game.cdp, 'touchCancel', []);
  }
  await settle(game.page);
  check('cancelled touches log no console error', game.problems.length === 0,
        `${game.problems.length}: ${game.problems[0] || ''}`);
  await game.close();

  // A manifest without the data after the title.
  game = await open(desktop(1280, 720), {
    before: (page) => page.route('**/firstbell-files.json', async (route) => {
      const response = await route.fetch();
      const manifest = await response.json();
      manifest.parts = manifest.parts.filter((p) => p.title);
      await route.fulfill({ response, json: manifest });
    }),
  });
  const said = await game.page.waitForFunction(() => !document.getElementById('failed').hidden &&
                                               document.getElementById('failure').textContent, null,
                                               { timeout: 20000 }).then(() => true, () => false);
  const text = await game.page.evaluate(() => document.getElementById('failure').textContent);
  check('a manifest without the data after the title says so', said, text);
  await game.close();
}

// --- the title picture ---------------------------------------------------------------------------
// The title picture comes once, as the poster, whose pixels the page hands
// to the game; where the browser gives them back with noise in them (as
// some do against fingerprinting), the page takes the picture's PNG
// (title.png) instead. Either way the title's frame is the same, pixel for
// pixel, and it is the title picture wherever the cursor is not.
async function titlePicture() {
  const noisy = (page) => page.addInitScript(() => {
    const real = CanvasRenderingContext2D.prototype.getImageData;
    CanvasRenderingContext2D.prototype.getImageData = function (...area) {
      const image = real.apply(this, area);
      image.data[4 * 1000] ^= 1;
      return image;
    };
  });
  const frames = [];
  for (const [name, before, png] of [['the poster\'s own pixels', null, false],
                                     ['a canvas that puts noise into the pixels it gives back', noisy, true]]) {
    const from = server.log.length;
    // No service worker, which would download the PNG to keep it.
    const game = await open({ ...desktop(1280, 720), serviceWorkers: 'block' }, { before });
    await showing(game.page, 'title');
    await settle(game.page);
    const asked = server.log.slice(from).some((e) => e.name === 'title.png' && e.bytes > 0);
    const frame = await game.page.evaluate(async () => {
      const pixels = await window.Module.firstbellCanvas.read(0, 0, 1920, 1080);
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', pixels));
      // Against the PNG as the browser decodes it (noise or not, only
      // where a page script reads a canvas).
      const png = await createImageBitmap(await (await fetch('title.png')).blob());
      const g = new OffscreenCanvas(1920, 1080).getContext('2d');
      g.drawImage(png, 0, 0);
      const want = g.getImageData(0, 0, 1920, 1080).data;
      let differ = 0;
      for (let i = 0; i < want.length; i += 4) {
        if (pixels[i] !== want[i] || pixels[i + 1] !== want[i + 1] || pixels[i + 2] !== want[i + 2]) differ++;
      }
      const cursor = window.seen.choices.entries[window.seen.choices.cursor];
      return { digest: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join(''), differ,
               cursorArea: cursor.w * cursor.h };
    });
    frames.push(frame);
    check(`the title picture, ${name}: ${png ? 'the PNG taken' : 'no PNG downloaded'}, the title's frame drawn`,
          asked === png && game.problems.length === 0, `title.png ${asked ? '' : 'not '}downloaded; ${game.problems.join('; ')}`);
    if (!png) {
      check('the title\'s frame from the poster is the title picture but for the cursor',
            frame.differ > 0 && frame.differ <= frame.cursorArea, `${frame.differ} pixels differ, the cursor's entry ${frame.cursorArea}`);
    }
    await game.close();
  }
  check('the title\'s frame is the same pixel for pixel from the poster as from the PNG',
        frames[0].digest === frames[1].digest, frames.map((f) => f.digest.slice(0, 12)).join(' vs '));
}

// --- nothing of the page's over the game's words -------------------------------------------------
// The game's words, in the picture's own pixels: the title's entries (as
// the game reports them), the message window's text (up to three lines from
// 400, 860, up to 48 px a line where the picture is small) and the pause
// menu's panel (at 10, 10, 420 x 260).
const MESSAGE_TEXT = { x: 400, y: 850, w: 1500, h: 180 };
const PAUSE_PANEL = { x: 10, y: 10, w: 420, h: 260 };
async function coveredWords(page, words) {
  return page.evaluate(([words, W]) => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const s = c.width / W;
    const hit = [];
    for (const id of ['pad', 'action', 'pause', 'fullscreen', 'sound', 'lang', 'turn']) {
      const el = document.getElementById(id);
      if (!el || el.closest('[hidden]') || getComputedStyle(el).visibility === 'hidden') continue;
      const r = el.getBoundingClientRect();
      if (!r.width) continue;
      for (const [name, b] of Object.entries(words)) {
        const x = c.left + b.x * s, y = c.top + b.y * s, w = b.w * s, h = b.h * s;
        if (r.left < x + w && x < r.right && r.top < y + h && y < r.bottom) hit.push(`${id} over ${name}`);
      }
    }
    return hit;
  }, [words, SCREEN_W]);
}
async function noOverlap() {
  const sizes = [
    ['phone sideways', phone(844, 390)], ['phone upright', phone(390, 844)],
    ['tablet sideways', phone(1180, 820)], ['tablet upright', phone(820, 1180)],
    ['desktop 1366x768', desktop(1366, 768)], ['desktop 1366x768 at 200 %', desktop(1366, 768, 2)],
  ];
  for (const [name, options] of sizes) {
    const game = await open(options);
    const { page } = game;
    await showing(page, 'title');
    await settle(page);
    const entries = await page.evaluate(() => Object.fromEntries(window.seen.choices.entries.map((e, i) => [`title entry ${i}`, e])));
    if (shots) fs.writeFileSync(path.join(shots, `page-${name.replace(/[^a-z0-9]+/gi, '-')}-title.png`), await page.screenshot());
    const hits = await coveredWords(page, entries);
    // A new game: its opening message; Enter closes it, Esc opens the pause menu.
    await key(page, 'Enter');
    await showing(page, null);
    await page.waitForTimeout(2500);
    hits.push(...await coveredWords(page, { 'message text': MESSAGE_TEXT }));
    if (shots) fs.writeFileSync(path.join(shots, `page-${name.replace(/[^a-z0-9]+/gi, '-')}-message.png`), await page.screenshot());
    await key(page, 'Enter');
    await settle(page);
    await key(page, 'Escape');
    await showing(page, 'pause');
    await settle(page);
    hits.push(...await coveredWords(page, { 'pause menu': PAUSE_PANEL }));
    if (shots) fs.writeFileSync(path.join(shots, `page-${name.replace(/[^a-z0-9]+/gi, '-')}-pause.png`), await page.screenshot());
    check(`${name}: none of the page's controls covers the title's entries, the message text or the pause menu`,
          hits.length === 0 && game.problems.length === 0, [...hits, ...game.problems].join('; '));
    await game.close();
  }
}

try {
  await titlePicture();
  await menusByTouch();
  await languageSwitch();
  await faults();
  await noOverlap();
} finally {
  await browser.close();
  server.close();
}
endChecks();
