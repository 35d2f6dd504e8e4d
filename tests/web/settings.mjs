// The player's settings beside the game, in Debian's Chromium, headless:
//
//   node settings.mjs SITE [SHOTS]
//
// - On a phone held sideways (844x390, touch): the gear opens the panel by a
//   tap; the game holds while it is open (no frame drawn) and goes on once
//   it closes; the touch controls go to the right at 150 % at once, and
//   after a reload they are still there, the panel showing the same.
// - The touch controls on the right, at each size, and on the left at 150 %,
//   on the phone sideways and upright: at least 48 px, on the screen, apart
//   from each other and the page's buttons, and off the title's menu and
//   the message window's text (the phone test's check, lib.mjs).
// - On a desktop (1280x800, mouse): the gear opens the panel by a click, its
//   choices work with the keys, Esc closes it and the focus goes back to
//   the gear, from where Enter is the game's again; "back to the defaults"
//   puts every choice back, and so it stays after a reload. The panel's
//   English is the page's English (lang.js), its language row starts the
//   game again in the language chosen.
// - The game takes the page's settings text (Module.settingsText): one it
//   cannot use (a key for two game keys) is said once on the console; the
//   music's slider moves by tens with the arrows and the text follows.
// - Storage that throws: the panel says once that settings cannot be kept,
//   and what is chosen holds for the visit.
// No page error and no console error. Screenshots in SHOTS, on the phone
// also at one device pixel to a CSS pixel.
import fs from 'node:fs';
import path from 'node:path';
import { controlBoxes, controlsPlaced, launchChromium } from './lib.mjs';
import { serve } from './serve.mjs';

const [siteArg, shots] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node settings.mjs SITE [SHOTS]');
  process.exit(2);
}
if (shots) fs.mkdirSync(shots, { recursive: true });
const shot = async (page, name) => {
  if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`) });
};

const server = await serve(path.resolve(siteArg));
const browser = await launchChromium();
const failures = [];
let passed = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  if (ok) passed++;
  else failures.push(name);
}
const phone = (width, height, deviceScaleFactor = 2) => ({
  viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor,
});

async function open(options, { locale = 'ja-JP', before = null } = {}) {
  const context = await browser.newContext({ locale, ...options });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const refused = [];  // the game's word on a settings text it does not use
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    if (m.text().includes("the page's settings are not used")) refused.push(m.text());
  });
  if (before) await page.addInitScript(...before);
  await page.goto(server.url);
  await waitForTitle(page);
  return { context, page, problems, refused };
}
async function waitForTitle(page) {
  await page.waitForFunction(() => document.getElementById('loading').hidden && window.Module.firstbellFrames > 30,
                             null, { timeout: 90000, polling: 100 });
}
const frames = (page) => page.evaluate(() => window.Module.firstbellFrames);
// The frames the game draws in `ms`.
async function framesIn(page, ms) {
  const before = await frames(page);
  await page.waitForTimeout(ms);
  return (await frames(page)) - before;
}
const panelOpen = (page) => page.evaluate(() => document.getElementById('settings').open);
const center = async (page, selector) => {
  const r = await page.locator(selector).boundingBox();
  return [r.x + r.width / 2, r.y + r.height / 2];
};
const tap = async (page, selector) => {
  await page.locator(selector).scrollIntoViewIfNeeded();
  await page.touchscreen.tap(...(await center(page, selector)));
};
const chosen = (page) => page.evaluate(() => [...document.querySelectorAll('#settings input:checked')]
  .map((i) => `${i.name.replace('settings-', '')}=${i.value}`).join(' '));
const pad = (page) => page.evaluate(() => {
  const r = document.getElementById('pad').getBoundingClientRect();
  return { x: r.left, w: r.width, W: innerWidth, mid: r.left + r.width / 2 };
});

// --- on a phone, by touch -------------------------------------------------------------
{
  const { context, page, problems } = await open(phone(844, 390));
  const before = await pad(page);
  const playing = await framesIn(page, 1000);
  await tap(page, '#settingsButton');
  await page.waitForTimeout(300);
  const held = await framesIn(page, 1000);
  check('phone: a tap on the gear opens the panel, and the game holds', (await panelOpen(page)) && held === 0,
        `open ${await panelOpen(page)}, ${held} frames drawn in a second`);
  await shot(page, 'settings-phone-panel');
  await tap(page, '#settings input[name="settings-touch-side"][value="right"] + span');
  await tap(page, '#settings input[name="settings-touch-size"][value="150"] + span');
  const after = await pad(page);
  check('phone: the pad goes to the right, larger, at once',
        after.mid > after.W / 2 && before.mid < before.W / 2 && after.w > before.w,
        `pad at ${Math.round(before.x)}, ${Math.round(before.w)} px wide, then at ${Math.round(after.x)}, ${Math.round(after.w)} px`);
  await tap(page, '#settingsClose');
  await page.waitForTimeout(300);
  const going = await framesIn(page, 1000);
  check('phone: closed, the game goes on', !(await panelOpen(page)) && going > playing / 2,
        `${going} frames in a second, ${playing} before the panel`);
  await shot(page, 'settings-phone-right-150');

  await page.reload();
  await waitForTitle(page);
  const kept = await pad(page);
  await tap(page, '#settingsButton');
  const shown = await chosen(page);
  check('phone: after a reload the pad is still on the right at 150 %, and the panel says so',
        Math.abs(kept.x - after.x) < 1 && Math.abs(kept.w - after.w) < 1 &&
        shown.includes('touch-side=right') && shown.includes('touch-size=150'),
        `pad at ${Math.round(kept.x)}, ${Math.round(kept.w)} px; ${shown}`);
  check('phone: no page error', problems.length === 0, problems.join('; '));
  await context.close();
}

// --- where the controls go, at each size and side ----------------------------------------
// Each as a stored settings text that has only the touch controls' entries
// (the rest at their defaults).
for (const [width, height] of [[844, 390], [390, 844]]) {
  for (const [side, size] of [['right', 100], ['right', 125], ['right', 150], ['left', 150]]) {
    const name = `${width}x${height}, ${side} at ${size} %`;
    const { context, page, problems } = await open(phone(width, height), {
      before: [(t) => localStorage.setItem('firstbell-settings', t),
               `firstbell settings 1\ntouch-side=${side}\ntouch-size=${size}\n`],
    });
    const b = await controlBoxes(page);
    const { ok, detail } = controlsPlaced(b);
    const mid = b.pad.x + b.pad.w / 2;
    const onItsSide = side === 'right' ? mid > b.W / 2 : mid < b.W / 2;
    check(`${name}: the controls are at least 48 px, on the screen, apart, and off the menu and the message text`,
          ok && onItsSide, `${detail}; pad at ${Math.round(b.pad.x)}, ${Math.round(b.pad.w)} px`);
    await shot(page, `settings-${width}x${height}-${side}-${size}`);
    check(`${name}: no page error`, problems.length === 0, problems.join('; '));
    await context.close();
  }
}

// --- on a desktop, by mouse and keys -------------------------------------------------
{
  const { context, page, problems, refused } = await open({ viewport: { width: 1280, height: 800 } }, { locale: 'en-US' });
  await page.locator('#settingsButton').click();
  await page.waitForTimeout(300);
  const held = await framesIn(page, 1000);
  const words = await page.evaluate(() => [document.getElementById('settingsTitle').textContent,
                                           document.getElementById('settingsClose').textContent]);
  check('desktop: a click on the gear opens the panel, in English, and the game holds',
        (await panelOpen(page)) && held === 0 && words.join() === 'Settings,Close', `${held} frames; ${words}`);
  await shot(page, 'settings-desktop-en');
  // The keys work the panel: Tab to a row, the arrows along its choices.
  const focusedName = () => page.evaluate(() => document.activeElement && document.activeElement.name);
  for (let i = 0; i < 12 && (await focusedName()) !== 'settings-touch-size'; i++) await page.keyboard.press('Tab');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  const byKeys = await chosen(page);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(300);
  const back = await page.evaluate(() => [document.getElementById('settings').open, document.activeElement.id]);
  const going = await framesIn(page, 1000);
  check('desktop: the arrows choose, Esc closes the panel, the focus goes back to the gear and the game goes on',
        byKeys.includes('touch-size=150') && !back[0] && back[1] === 'settingsButton' && going > 0,
        `${byKeys}; open ${back[0]}, focus on #${back[1]}, ${going} frames`);
  // Enter from the gear is the game's: the title's first entry starts a new
  // game, and the panel stays shut.
  await page.keyboard.down('Enter');
  await page.waitForTimeout(200);
  await page.keyboard.up('Enter');
  await page.waitForTimeout(2500);
  await shot(page, 'settings-desktop-after-enter');
  check('desktop: Enter after the panel closed is the game\'s, not the gear\'s', !(await panelOpen(page)));

  await page.locator('#settingsButton').click();
  await page.locator('#settingsDefaults').click();
  const reset = await chosen(page);
  const said = await page.locator('#settingsDone').textContent();
  await page.locator('#settingsClose').click();
  await page.reload();
  await waitForTitle(page);
  await page.locator('#settingsButton').click();
  const afterReload = await chosen(page);
  check('desktop: back to the defaults puts every choice back, says so, and so it stays after a reload',
        reset === 'touch-side=left touch-size=100 text-size=auto language=en' && afterReload === reset &&
        said === 'Everything is back to the defaults', `${reset}; "${said}"; after a reload ${afterReload}`);
  // The language row starts the game again in the language chosen.
  await page.locator('#settings input[name="settings-language"][value="ja"] + span').click();
  await page.waitForURL(server.url, { timeout: 10000 }).catch(() => {});
  await waitForTitle(page);
  await page.locator('#settingsButton').click();
  const ja = await page.evaluate(() => [document.documentElement.lang, document.getElementById('settingsTitle').textContent]);
  check('desktop: the language row starts the game again in Japanese, the panel too', ja.join() === 'ja,設定', ja.join());
  await shot(page, 'settings-desktop-ja');
  check('desktop: no page error, and the game takes the page\'s settings without a word',
        problems.length === 0 && refused.length === 0, [...problems, ...refused].join('; '));
  await context.close();
}

// --- the game takes the page's settings -------------------------------------------------
// A text the game refuses (one key for two game keys) is said once and not
// used; the page's own texts are taken without a word.
{
  const bad = 'firstbell settings 1\nkey.up=Down\n';
  const { context, page, problems, refused } = await open({ viewport: { width: 1280, height: 800 } }, {
    before: [(t) => localStorage.setItem('firstbell-settings', t), bad],
  });
  await page.locator('#settingsButton').click();
  const atStart = refused.length;
  const slider = page.locator('#settings input[name="settings-music"]');
  await slider.focus();
  for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowLeft');
  const music = await page.evaluate(() => [document.querySelector('#settings input[name="settings-music"]').value,
                                           /music=(\d+)/.exec(window.Module.settingsText)[1]]);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(500);
  check('the game says once that a settings text it cannot use is not used', atStart === 1, refused.join('; '));
  check('the music slider moves by tens with the arrows and the game is handed the new text',
        music.join() === '70,70', music.join());
  await shot(page, 'settings-desktop-volume');
  check('settings taken: no page error', problems.length === 0, problems.join('; '));
  await context.close();
}

// --- storage that throws -------------------------------------------------------------------
{
  const { context, page, problems } = await open(phone(844, 390, 1), {
    before: [() => {
      const refuse = () => { throw new DOMException('storage is off', 'SecurityError'); };
      Storage.prototype.getItem = refuse;
      Storage.prototype.setItem = refuse;
    }],
  });
  const note = () => page.evaluate(() => {
    const n = document.getElementById('settingsNote');
    return n.hidden ? '' : n.textContent;
  });
  await tap(page, '#settingsButton');
  const first = await note();
  await tap(page, '#settings input[name="settings-touch-side"][value="right"] + span');
  await shot(page, 'settings-phone-no-storage-1x');
  await tap(page, '#settingsClose');
  await tap(page, '#settingsButton');
  const second = await note();
  const b = await pad(page);
  check('no storage: the panel says once that settings cannot be kept, and the choice holds for the visit',
        first.includes('設定を残せません') && second === '' && b.mid > b.W / 2,
        `first "${first}", then "${second}"; pad at ${Math.round(b.x)}`);
  // Warnings only: storage that fails is no error.
  check('no storage: no page error', problems.length === 0, problems.join('; '));
  await context.close();
}

// The panel on a phone at one device pixel to a CSS pixel, in both languages.
for (const locale of ['ja-JP', 'en-US']) {
  const { context, page } = await open(phone(844, 390, 1), { locale });
  await tap(page, '#settingsButton');
  await page.waitForTimeout(200);
  await shot(page, `settings-phone-1x-${locale}`);
  const fits = await page.evaluate(() => {
    const r = document.getElementById('settings').getBoundingClientRect();
    return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
  });
  check(`phone, ${locale}: the panel fits the screen`, fits);
  await context.close();
}

await browser.close();
server.close();
console.log(`${passed} passed, ${failures.length} failed`);
if (failures.length) {
  console.log(`failed: ${failures.join('; ')}`);
  process.exit(1);
}
