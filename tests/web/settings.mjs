// The player's settings beside the game, in Debian's Chromium, headless:
//
//   node settings.mjs SITE [SHOTS]
//
// - On a phone held sideways (844x390, touch): the gear opens the panel by a
//   tap; the game holds while it is open (no frame drawn) and goes on once
//   it closes; the touch controls go to the right at 150 % at once, and
//   after a reload they are still there, the panel showing the same. The
//   keys' rows are folded away; a tap opens them, a tap on a slot waits and
//   a tap on it again stops the wait. The touch controls play the keys the
//   player has set.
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
// - Keys and pad buttons on a desktop: a slot waits for a key (Esc stops
//   the wait, the panel stays), takes one, refuses with a word a key that
//   another game key has, one the game cannot read and a game key's last
//   key taken away; W/A/S/D; the pad's buttons pressed on a (fake) pad.
//   Closed, the new keys play and the old ones do nothing unless kept: on
//   the title's menu and walking in the first room; after a reload they
//   still do, and the panel shows them. The page sets only the names the
//   game has (src/kit/settings.cpp).
// - The chase's captions: "?captions=off", the panel's row and the page's
//   switch show the same choice and the game is asked for it; kept.
// - The game takes the page's settings text (Module.settingsText): a stored
//   text whose keys break the rules has them back at their defaults, the
//   rest holding; a text the game cannot use is said once on the console;
//   the music's slider moves by tens with the arrows and the text follows.
// - Storage that throws: the panel says once that settings cannot be kept,
//   and what is chosen holds for the visit.
// - The panel at each tested size, its keys' rows open: on the screen, none
//   of its rows wider than it, its words as large as the rest.
// No page error and no console error. Screenshots in SHOTS, on the phone
// also at one device pixel to a CSS pixel.
import fs from 'node:fs';
import path from 'node:path';
import { check, controlBoxes, controlsPlaced, endChecks, joinModule, launchChromium } from './lib.mjs';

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
const phone = (width, height, deviceScaleFactor = 2) => ({
  viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor,
});

async function open(options, { locale = 'ja-JP', before = null, query = '', scripts = [], join = null } = {}) {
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
  for (const script of scripts) await page.addInitScript(script);
  if (join) await joinModule(page, join);
  await page.goto(server.url + query);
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

// The keys' and the pad's rows: a row's slots as they read, the line under
// the rows, and the text's entries the game is handed.
const slotsOf = (entry) => `#settings fieldset[data-entry="${entry}"]`;
const slots = (page, entry) => page.$$eval(`${slotsOf(entry)} .slot`, (els) => els.map((e) => e.textContent).join(' '));
const said = (page) => page.evaluate(() => {
  const s = document.getElementById('settingsSaid');
  return s && s.isConnected ? s.textContent : '';
});
const entries = (page, ...names) => page.evaluate((names) => names.map((n) => {
  const m = new RegExp(`^${n.replace('.', '\\.')}=(.*)$`, 'm').exec(window.Module.settingsText);
  return `${n}=${m ? m[1] : '?'}`;
}).join(' '), names);
// What the game shows, from its start: the title's cursor
// (Module.onGameChoices), where the player stands (Module.onGameKept:
// playing, then x and y) and the message's text.
const watchGame = (m) => {
  const kept = m.onGameKept, choices = m.onGameChoices, message = m.onGameMessage;
  m.onGameKept = (w) => { window.keptNow = w; kept(w); };
  m.onGameChoices = (c) => { window.choicesNow = c; choices(c); };
  m.onGameMessage = (t) => { window.messageNow = t; message(t); };
};
const cursor = (page) => page.evaluate(() => (window.choicesNow ? window.choicesNow.cursor : -1));
// A new game from the title's first entry, its first message closed.
async function newGame(page, enter) {
  const until = (test, what) => page.waitForFunction(test, null, { timeout: 60000 }).catch(async () => {
    const at = await page.evaluate(() => JSON.stringify([window.choicesNow, window.keptNow, window.messageNow,
                                                         `cue ${document.getElementById('cue').hidden ? 'hidden' : 'shown'}`,
                                                         window.Module.firstbellFrames]));
    throw new Error(`no ${what}: ${at}`);
  });
  await enter();
  await until(() => window.keptNow && window.keptNow[0] === 1 && window.messageNow, 'new game with its message');
  await enter();
  await until(() => window.messageNow === '', 'message closed');
}
const playerAt = (page) => page.evaluate(() => (window.keptNow ? window.keptNow.slice(1, 3) : [0, 0]));
async function press(page, key, ms = 150) {
  await page.keyboard.down(key);
  await page.waitForTimeout(ms);
  await page.keyboard.up(key);
  await page.waitForTimeout(300);
}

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
  // The keys' rows, folded away on a touch screen, open at a tap; a slot
  // waits at a tap and stops at the next.
  const folded = await page.evaluate(() => !document.querySelector('#settings details.keys').open);
  await tap(page, '#settings details.keys summary');
  await tap(page, `${slotsOf('key.up')} .slot[data-slot="0"]`);
  const waits = await said(page);
  await tap(page, `${slotsOf('key.up')} .slot[data-slot="0"]`);
  check('phone: the keys\' rows are folded away, a tap opens them, a slot waits at a tap and stops at the next',
        folded && waits.startsWith('キーを押してください') && (await said(page)) === '' &&
        (await slots(page, 'key.up')) === 'Up +', `folded ${folded}; "${waits}"; ${await slots(page, 'key.up')}`);
  check('phone: no page error', problems.length === 0, problems.join('; '));
  await context.close();
}

// The touch controls play the keys the player has set: with walking right
// on D alone, the pad's right walks.
{
  const { context, page, problems, refused } = await open(phone(844, 390), {
    before: [(t) => localStorage.setItem('firstbell-settings', t), 'firstbell settings 1\nkey.right=D\n'],
    join: watchGame,
  });
  await newGame(page, () => tap(page, '#action'));
  const r = await page.locator('#pad').boundingBox();
  const x = await playerAt(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent',
                 { type: 'touchStart', touchPoints: [{ x: r.x + r.width * 0.9, y: r.y + r.height / 2 }] });
  await page.waitForTimeout(600);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(300);
  const walked = (await playerAt(page))[0] - x[0];
  check('phone: with walking right on D alone, the pad\'s right walks', walked > 50 && refused.length === 0,
        `walked ${walked} px; ${refused.join('; ')}`);
  check('phone, keys set: no page error', problems.length === 0, problems.join('; '));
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
  // The game in play forgotten, as quitting from the title forgets it
  // (page/keep.js), so that the reload starts at the title.
  await page.evaluate(() => window.Module.onGameForget());
  await page.waitForTimeout(500);
  await page.reload();
  await waitForTitle(page);
  await page.locator('#settingsButton').click();
  const afterReload = await chosen(page);
  check('desktop: back to the defaults puts every choice back, says so, and so it stays after a reload',
        reset === 'touch-side=left touch-size=100 text-size=auto captions=auto language=en' && afterReload === reset &&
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

// --- keys and pad buttons, on a desktop ----------------------------------------------------
// A fake pad with the standard mapping, as the Gamepad API shows one.
const fakePad = () => {
  const pad = { id: 'firstbell test pad', index: 0, mapping: 'standard', connected: true, timestamp: 1, axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  navigator.getGamepads = () => [pad];
  window.padButton = (i, down) => {
    Object.assign(pad.buttons[i], { pressed: down, touched: down, value: down ? 1 : 0 });
    pad.timestamp = performance.now();
  };
};
{
  const { context, page, problems, refused } = await open({ viewport: { width: 1280, height: 800 } },
                                                          { locale: 'en-US', scripts: [fakePad], join: watchGame });
  await page.locator('#settingsButton').click();
  const shown = await page.evaluate(() => document.querySelector('#settings details.keys').open);
  // A slot waits for a key; Esc stops the wait and leaves the panel open.
  await page.locator(`${slotsOf('key.down')} .slot`).first().click();
  const waits = await said(page);
  await page.keyboard.press('Escape');
  check('keys: shown where there is a mouse; a slot waits for a key, Esc stops the wait and the panel stays open',
        shown && waits === 'Press a key (Esc to cancel)' && (await panelOpen(page)) && (await said(page)) === '' &&
        (await slots(page, 'key.down')) === 'Down +', `"${waits}", then "${await said(page)}"`);

  const slot = (entry, n) => page.locator(`${slotsOf(entry)} .slot`).nth(n).click();
  const takeAway = (entry, n) => page.locator(`${slotsOf(entry)} .take`).nth(n).click();
  const padPress = async (i) => {
    await page.evaluate((i) => window.padButton(i, true), i);
    await page.waitForTimeout(100);
    await page.evaluate((i) => window.padButton(i, false), i);
  };
  // Each step, the word it says, and the entries as they are after it.
  const steps = [
    ['S in walking down\'s place of Down', () => slot('key.down', 0).then(() => page.keyboard.press('KeyS')),
     '', 'key.down=S'],
    ['S for walking up too is refused: walking down has it', () => slot('key.up', 1).then(() => page.keyboard.press('KeyS')),
     'That one is in use already', 'key.up=Up key.down=S'],
    ['F2, which the game cannot read, is refused, and the slot waits on', async () => {
      await slot('key.up', 1);
      await page.keyboard.press('F2');
      const word = await said(page);
      await page.keyboard.press('Escape');
      return word;
    }, 'That key cannot be used', 'key.up=Up'],
    ['walking down\'s last key cannot be taken away', () => takeAway('key.down', 0),
     'The last one cannot be taken away', 'key.down=S'],
    ['by the keys alone: Enter on the pause menu\'s free slot waits, and Tab goes in', async () => {
      await page.locator(`${slotsOf('key.esc')} .slot[data-slot="1"]`).focus();
      await page.keyboard.press('Enter');
      await page.keyboard.press('Tab');
    }, '', 'key.esc=Esc Tab'],
    ['W/A/S/D for walking, where each is free', () => page.locator('#settingsWasd').click(),
     '', 'key.up=Up W key.down=S key.left=Left A key.right=Right D'],
    ['W/A/S/D again', () => page.locator('#settingsWasd').click(), 'W, A, S and D are in use already',
     'key.up=Up W key.down=S key.left=Left A key.right=Right D'],
    ['the pad: act gives the right button away', () => takeAway('pad.act', 1), '', 'pad.act=south'],
    ['the pad: the top button as the pause menu\'s second, pressed on the pad',
     () => slot('pad.pause', 1).then(() => padPress(3)), '', 'pad.pause=start north'],
    ['the pad: Start for act is refused: the pause menu has it', () => slot('pad.act', 0).then(() => padPress(9)),
     'That button is in use already', 'pad.act=south pad.pause=start north'],
    ['the pad: Back stops the wait', () => slot('pad.act', 1).then(() => padPress(8)), '', 'pad.act=south'],
  ];
  for (const [name, step, word, want] of steps) {
    const returned = await step();
    await page.waitForTimeout(100);
    const heard = typeof returned === 'string' ? returned : await said(page);
    const got = await entries(page, ...want.split(/ (?=[\w.]+=)/).map((e) => e.split('=')[0]));
    check(`keys: ${name}`, heard === word && got === want, `"${heard}"; ${got}`);
  }
  check('keys: the rows read as the text has them',
        (await slots(page, 'key.up')) === 'Up W' && (await slots(page, 'pad.pause')) === 'Start Top',
        `${await slots(page, 'key.up')}; ${await slots(page, 'pad.pause')}`);
  await shot(page, 'settings-desktop-keys-en');
  await page.locator('#settingsClose').click();
  await page.waitForTimeout(300);

  // The new keys play, the old ones only where kept: on the title's menu
  // S moves the cursor down and Down does not; in the first room D walks
  // right, Right too (kept), S down and Down not, and Tab opens the pause
  // menu without moving the page's focus.
  const game = async () => {
    const moves = [];
    await press(page, 'ArrowDown');
    moves.push(await cursor(page));
    await press(page, 'KeyS');
    moves.push(await cursor(page));
    await press(page, 'KeyW');
    moves.push(await cursor(page));
    await newGame(page, () => press(page, 'Enter'));
    for (const key of ['KeyD', 'ArrowRight', 'ArrowDown', 'KeyS']) {
      const [x, y] = await playerAt(page);
      await press(page, key, 500);
      const [x2, y2] = await playerAt(page);
      moves.push(`${key} ${x2 - x},${y2 - y}`);
    }
    // Tab, the pause menu's second key, opens it, and the focus stays.
    const focus = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    const before = await focus();
    await press(page, 'Tab');
    await page.waitForFunction(() => window.choicesNow && window.choicesNow.menu === 'pause', null, { timeout: 5000 })
      .catch(() => {});
    const menu = await page.evaluate(() => window.choicesNow && window.choicesNow.menu);
    moves.push(`Tab ${menu}, focus ${(await focus()) === before ? 'kept' : 'moved'}`);
    return moves.join('; ');
  };
  const played = await game();
  const walks = (moves) => /^0; 1; 0; KeyD [1-9]\d*,0; ArrowRight [1-9]\d*,0; ArrowDown 0,0; KeyS 0,[1-9]\d*; Tab pause, focus kept$/
    .test(moves);
  check('keys: closed, the new keys play and the old ones only where kept, on the title and in the first room; ' +
        'Tab opens the pause menu and moves no focus',
        walks(played), played);

  // The game in play forgotten, as quitting from the title forgets it
  // (page/keep.js), so that the reload starts at the title.
  await page.evaluate(() => window.Module.onGameForget());
  await page.waitForTimeout(500);
  await page.reload();
  await waitForTitle(page);
  await page.locator('#settingsButton').click();
  const after = [await slots(page, 'key.up'), await slots(page, 'key.down'), await slots(page, 'key.esc'),
                 await slots(page, 'pad.act'), await slots(page, 'pad.pause')].join('; ');
  await page.locator('#settingsClose').click();
  await page.waitForTimeout(300);
  const replayed = await game();
  check('keys: after a reload the panel shows the same keys and buttons, and the keys play as before',
        after === 'Up W; S +; Esc Tab; Bottom +; Start Top' && walks(replayed), `${after}; ${replayed}`);

  // The names the page can set are the game's own (settings.cpp's KeyNames
  // and PadButtonNames).
  const source = fs.readFileSync(new URL('../../src/kit/settings.cpp', import.meta.url), 'utf8');
  const namesIn = (fn) => {
    const body = source.slice(source.indexOf(`& ${fn}() {`), source.indexOf('return names;', source.indexOf(`& ${fn}() {`)));
    return [...body.matchAll(/"([^"]+)"/g)].map((m) => m[1]).sort().join(' ');
  };
  const page_ = await page.evaluate(async () => {
    const { settableNames } = await import('./page/settings.js');
    return [[...settableNames.keys].sort().join(' '), [...settableNames.pad].sort().join(' ')];
  });
  // The game-over and clear screens' copies for an Enter moved elsewhere
  // (keys/) come with the data, in both languages.
  const copies = await page.evaluate(async () => {
    const manifest = await (await fetch('firstbell-files.json')).json();
    return manifest.parts.flatMap((p) => p.files.map((f) => f.path)).filter((f) => f.includes('/keys/')).sort().join(' ');
  });
  check('keys: the screens\' copies for an Enter of the player\'s own come with the data, in both languages',
        copies === 'RuvoImg/keys/GameClear.png RuvoImg/keys/GameOver.png en/RuvoImg/keys/GameClear.png ' +
                   'en/RuvoImg/keys/GameOver.png', copies);
  check('keys: the page sets the keys and the pad\'s buttons by the game\'s own names',
        page_[0] === namesIn('KeyNames') && page_[1] === namesIn('PadButtonNames') && page_[0].split(' ').length > 70,
        `page ${page_.join(' / ')}; game ${namesIn('KeyNames')} / ${namesIn('PadButtonNames')}`);
  check('keys: no page error, and the game takes every text the page hands it without a word',
        problems.length === 0 && refused.length === 0, [...problems, ...refused].join('; '));
  await context.close();
}

// --- the chase's captions ---------------------------------------------------------------------
// "?captions=off" holds for the visit, shown by the panel's row and the
// switch; the switch turns them on, the row off; both show either's choice,
// the game is asked for it, and it is kept.
{
  const { context, page, problems } = await open({ viewport: { width: 1280, height: 800 } },
                                                 { locale: 'en-US', query: '?captions=off' });
  const state = () => page.evaluate(() => ({
    row: (document.querySelector('#settings input[name="settings-captions"]:checked') || {}).value,
    pressed: document.getElementById('captions').getAttribute('aria-pressed'),
    asked: window.Module.firstbellCaptions(),
    kept: /^captions=(.*)$/m.exec(window.Module.settingsText)[1],
  }));
  const seen = [];
  await page.locator('#settingsButton').click();
  seen.push(await state());
  await page.locator('#settingsClose').click();
  await page.locator('#captions').click();
  await page.locator('#settingsButton').click();
  seen.push(await state());
  await page.locator('#settings input[name="settings-captions"][value="off"] + span').click();
  seen.push(await state());
  await page.locator('#settingsClose').click();
  await page.goto(server.url);
  await waitForTitle(page);
  await page.locator('#settingsButton').click();
  seen.push(await state());
  const said_ = seen.map((s) => `${s.row} ${s.pressed} ${s.asked} ${s.kept}`).join('; ');
  check('captions: the address, the switch and the panel\'s row agree, the game is asked, and the choice is kept',
        said_ === 'off false off auto; on true auto on; off false auto off; off false auto off', said_);
  check('captions: no page error', problems.length === 0, problems.join('; '));
  await context.close();
}

// --- the game takes the page's settings -------------------------------------------------
// A stored text whose keys break the rules (one key for two game keys) has
// the keys back at their defaults and the rest as kept; the game takes it
// without a word. A text the game cannot use is said once and not used.
{
  const bad = 'firstbell settings 1\nmusic=40\nkey.up=Down\n';
  const { context, page, problems, refused } = await open({ viewport: { width: 1280, height: 800 } }, {
    before: [(t) => localStorage.setItem('firstbell-settings', t), bad],
  });
  await page.locator('#settingsButton').click();
  const fixed = await entries(page, 'music', 'key.up', 'key.down');
  const atStart = refused.length;
  const slider = page.locator('#settings input[name="settings-music"]');
  await slider.focus();
  for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
  const music = await page.evaluate(() => [document.querySelector('#settings input[name="settings-music"]').value,
                                           /music=(\d+)/.exec(window.Module.settingsText)[1]]);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(500);
  await page.evaluate(() => { window.Module.settingsText = 'firstbell settings 1\nkey.up=Down\n'; });
  await page.waitForTimeout(1000);
  check('a stored text whose keys break the rules has its keys back at their defaults, the rest as kept, taken without a word',
        fixed === 'music=40 key.up=Up key.down=Down' && atStart === 0, `${fixed}; ${refused.join('; ')}`);
  check('the game says once that a settings text it cannot use is not used', refused.length === 1, refused.join('; '));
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

// The panel, its keys' rows open, at each size: on the screen, nothing in it
// wider than it, its words as large as the rest. Shown in both languages
// on a phone held sideways at one device pixel to a CSS pixel and on a
// desktop; the rest in the language whose words are longer.
for (const [name, options, locale] of [
  ['phone held sideways', phone(844, 390, 1), 'ja-JP'], ['phone held sideways', phone(844, 390, 1), 'en-US'],
  ['phone upright', phone(390, 844, 1), 'en-US'],
  ['tablet', { viewport: { width: 820, height: 1180 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 }, 'en-US'],
  ['desktop', { viewport: { width: 1366, height: 768 } }, 'ja-JP'], ['desktop', { viewport: { width: 1366, height: 768 } }, 'en-US'],
  ['desktop at 200 %', { viewport: { width: 683, height: 384 }, deviceScaleFactor: 2 }, 'en-US'],
]) {
  const { context, page, problems } = await open(options, { locale });
  const touch = !!options.hasTouch;
  const file = `settings-${name.replace(/[^a-z0-9]+/g, '-')}-${locale}`;
  if (touch) await tap(page, '#settingsButton');
  else await page.locator('#settingsButton').click();
  await page.waitForTimeout(200);
  await shot(page, file);
  if (!(await page.evaluate(() => document.querySelector('#settings details.keys').open))) {
    await tap(page, '#settings details.keys summary');
  }
  await page.locator(`${slotsOf('key.up')} .slot[data-slot="0"]`).click();  // waiting, its word shown
  await page.locator(`${slotsOf('key.down')}`).scrollIntoViewIfNeeded();
  await page.waitForTimeout(200);
  await shot(page, `${file}-keys`);
  const fits = await page.evaluate(() => {
    const panel = document.getElementById('settings');
    const r = panel.getBoundingClientRect();
    const wide = [...panel.querySelectorAll('legend, label, button, summary, .said, input')].filter((el) => {
      const b = el.getBoundingClientRect();
      return b.width > 0 && (b.left < r.left || b.right > r.right);
    }).map((el) => el.textContent || el.name);
    const small = [...panel.querySelectorAll('legend, label span, button, summary, .said')]
      .filter((el) => el.getBoundingClientRect().width > 0 && parseFloat(getComputedStyle(el).fontSize) < 16)
      .map((el) => el.textContent);
    return { on: r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth,
             across: panel.scrollWidth <= panel.clientWidth, wide, small };
  });
  check(`${name}, ${locale}: the panel is on the screen, nothing in it wider than it, its words at least 16 px`,
        fits.on && fits.across && !fits.wide.length && !fits.small.length, JSON.stringify(fits));
  check(`${name}, ${locale}: no page error`, problems.length === 0, problems.join('; '));
  await context.close();
}

await browser.close();
server.close();
endChecks();
