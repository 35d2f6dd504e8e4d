// A tab the browser throws away in the middle of a game, and loads again:
//
//   node keep.mjs SITE KEYS [SHOTS]
//
// Plays the recorded playthrough (KEYS, tests/drivers/record_playthrough.cpp),
// frame-locked as play.mjs does, until the pupil has the first key and has
// left the classroom; hides the page (as a phone does to a tab it may then
// discard) and loads it again. Checks: the game comes back in the same room
// with the same progress and pupil, with the pause menu open; its close
// entry goes on with the game; the pause menu's title entry, then the
// title's third entry, end the game, and nothing is kept after that. A page
// whose storage throws plays from the title and says once that a game in
// progress cannot be kept. No page error and no console error.
import fs from 'node:fs';
import path from 'node:path';
import { addKeyboard, check, endChecks, launchChromium } from './lib.mjs';
import { serve } from './serve.mjs';

const [siteArg, keysFile, shots] = process.argv.slice(2);
if (!siteArg || !keysFile) {
  console.error('usage: node keep.mjs SITE KEYS [SHOTS]');
  process.exit(2);
}
if (shots) fs.mkdirSync(shots, { recursive: true });
const keys = {};
for (const line of fs.readFileSync(keysFile, 'utf8').split('\n')) {
  const [word, a, b] = line.trim().split(/\s+/);
  if (word === 'pump') keys[Number(a)] = Number(b);
}

const server = await serve(path.resolve(siteArg));
const browser = await launchChromium();
const problems = [];

// The keys' bits, as the recording has them.
const RIGHT = 1, DOWN = 4, ENTER = 16, ESC = 64;
const PLAYING = 0, PLAYER_X = 1, ROOM_X = 7, PROGRESS = 9;  // in what the game keeps: [playing, now..., saved...]

// A driver in the page: before each pump, the recorded keys up to `until`
// (then none), or the keys queued by the test, one set per pump; every wait
// lets them go. It records what the game hands the page to keep.
function drive({ replay }) {
  const d = window.driver = { pumps: 0, held: 0, queue: [], kept: null, replay, stop: false };
  d.hold = (bits) => {
    window.keyboard.hold(d.held, bits);
    d.held = bits;
  };
  const join = (m) => {
    if (!m || m.driven) return;
    m.driven = true;
    const kept = m.onGameKept;
    m.onGameKept = (words) => {
      d.kept = words;
      kept(words);
    };
    m.onGamePump = () => {
      const n = ++d.pumps;
      if (d.stop) return new Promise(() => {});  // holds here while the test looks
      d.hold(d.replay && !d.queue.length ? (d.replay[n] || 0) : (d.queue.shift() || 0));
      return undefined;
    };
    m.onGameWait = () => d.hold(0);
  };
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => { module = m; join(m); },
  });
}

const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'ja-JP' });
const page = await context.newPage();
page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
page.on('console', (m) => {
  if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
});
const kept = () => page.evaluate(() => window.driver.kept);
const stored = () => page.evaluate(() => new Promise((resolve) => {
  const r = indexedDB.open('firstbell', 1);
  r.onupgradeneeded = () => r.result.createObjectStore('kept');
  r.onsuccess = () => {
    const get = r.result.transaction('kept').objectStore('kept').get('game');
    get.onsuccess = () => { r.result.close(); resolve(get.result ? get.result.words : null); };
    get.onerror = () => resolve('error');
  };
  r.onerror = () => resolve('error');
}));
// Hidden, as the browser makes a page it puts in the background.
const hide = () => page.evaluate(() => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
  document.dispatchEvent(new Event('visibilitychange'));
});
const shot = async (name) => {
  if (shots) fs.writeFileSync(path.join(shots, `keep-${name}.png`), await page.screenshot());
};

try {
  // --- a game in progress, in the second room with the first key ----------------
  await addKeyboard(page);
  await page.addInitScript(drive, { replay: keys });
  await page.goto(server.url);
  await page.waitForFunction((w) => {
    const k = window.driver.kept;
    if (k && k[w.PLAYING] === 1 && k[w.ROOM_X] >= 1 && k[w.PROGRESS] === 1) {
      window.driver.stop = true;
      return true;
    }
    return false;
  }, { PLAYING, ROOM_X, PROGRESS }, { timeout: 240000, polling: 'raf' });
  const before = await kept();
  await shot('before');
  check('playing out of the classroom with the first key', before[ROOM_X] >= 1 && before[PROGRESS] === 1,
    `room ${before[ROOM_X]}, progress ${before[PROGRESS]}`);
  await hide();
  await page.waitForFunction(() => window.driver.kept !== null, null, { timeout: 5000 });
  let inStorage = null;
  for (let i = 0; i < 50 && !inStorage; i++) {
    inStorage = await stored();
    if (!inStorage) await page.waitForTimeout(100);
  }
  check('hidden, the game goes to the browser\'s storage',
    JSON.stringify(inStorage) === JSON.stringify(before));

  // --- the tab thrown away and loaded again ----------------------------------------
  await page.close();
  const again = await context.newPage();
  again.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  again.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  await addKeyboard(again);
  await again.addInitScript(drive, { replay: null });
  await again.goto(server.url);
  await again.waitForFunction(() => window.driver.kept !== null, null, { timeout: 60000 });
  const back = await again.evaluate(() => window.driver.kept);
  if (shots) fs.writeFileSync(path.join(shots, 'keep-back.png'), await again.screenshot());
  check('back in the same room with the same progress and pupil',
    JSON.stringify(back.slice(0, 11)) === JSON.stringify(before.slice(0, 11)),
    `room ${back[ROOM_X]}, progress ${back[PROGRESS]}`);

  // Paused: the arrow keys move the pause menu's cursor, not the pupil; its
  // close entry (where the cursor is) goes on with the game.
  const queue = (bits) => again.evaluate((b) => window.driver.queue.push(...b), bits);
  const pumps = () => again.evaluate(() => window.driver.pumps);
  const waitPumps = async (n) => {
    const at = await pumps();
    await again.waitForFunction((t) => window.driver.pumps >= t, at + n, { timeout: 20000 });
  };
  await queue([RIGHT, RIGHT, RIGHT, RIGHT, 0, 0]);
  await waitPumps(8);
  const still = await again.evaluate(() => window.driver.kept);
  check('paused on return: the pupil does not walk', still[PLAYER_X] === before[PLAYER_X],
    `x ${before[PLAYER_X]} -> ${still[PLAYER_X]}`);
  await queue([ENTER, 0, ...Array(20).fill(RIGHT), 0]);
  await waitPumps(24);
  const walked = await again.evaluate(() => window.driver.kept);
  check('the pause menu\'s close entry goes on with the game', walked[PLAYER_X] !== before[PLAYER_X],
    `x ${before[PLAYER_X]} -> ${walked[PLAYER_X]}`);

  // The pause menu's title entry, then the title's third entry.
  await queue([ESC, 0, DOWN, 0, DOWN, 0, ENTER, 0]);
  await waitPumps(10);
  check('on the title no game is kept in play', (await again.evaluate(() => window.driver.kept))[PLAYING] === 0);
  await queue([0, 0, DOWN, 0, DOWN, 0, ENTER]);
  await again.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 20000 });
  let left = 'still there';
  for (let i = 0; i < 50 && left !== null; i++) {
    left = await again.evaluate(() => new Promise((resolve) => {
      const r = indexedDB.open('firstbell', 1);
      r.onsuccess = () => {
        const get = r.result.transaction('kept').objectStore('kept').get('game');
        get.onsuccess = () => { r.result.close(); resolve(get.result ? 'still there' : null); };
      };
    }));
    if (left !== null) await again.waitForTimeout(100);
  }
  check('quitting from the title keeps nothing', left === null);
  await again.close();

  // --- storage that throws: the game plays, and the page says so once -------------
  const broken = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
  const third = await broken.newPage();
  third.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await third.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get: () => { throw new Error('storage is off'); } });
  });
  await addKeyboard(third);
  await third.addInitScript(drive, { replay: null });
  await third.goto(server.url);
  await third.waitForFunction(() => window.driver.pumps > 5, null, { timeout: 60000 });
  const notes = await third.evaluate(() => [...document.querySelectorAll('#keepNote')].map((n) => n.textContent));
  check('storage that throws: the game plays, and one note says a game cannot be kept',
    notes.length === 1 && /cannot keep/i.test(notes[0]), JSON.stringify(notes));
  await broken.close();
} catch (e) {
  check(`the run (${e.message})`, false);
}
check('no page error and no console error', problems.length === 0, problems.slice(0, 3).join('; '));
await browser.close();
server.close();
endChecks();
