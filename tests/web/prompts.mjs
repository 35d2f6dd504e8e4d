// The key help on a phone names the controls in hand: Debian's Chromium,
// headless, as a phone (Playwright's touch emulation), in Japanese and in
// English.
//
//   node prompts.mjs SITE [SHOTS]
//
// A new game started and its opening message closed by taps on the page's
// 決定 / OK button; then in play the key help reads, line by line, the
// touch controls' words (the direction pad, 決定 / OK, the pause button); a
// key on the keyboard turns it to the keyboard's words, and a touch on the
// picture back to the touch controls', the same pixels as before. Each line
// is told by the width of its ink in the canvas's own pixels, against the
// width the game's font gives the words (src/kit/input.cpp, po/en.po) at the
// size the phone's small picture draws the key help at. No page error and no
// console error.
import fs from 'node:fs';
import path from 'node:path';
import { assets, check, endChecks, launchChromium, waitForTitle, watchProblems } from './lib.mjs';
import { serve } from './serve.mjs';

const [siteArg, shots] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node prompts.mjs SITE [SHOTS]');
  process.exit(2);
}
const site = path.resolve(siteArg);
if (shots) fs.mkdirSync(shots, { recursive: true });
const root = path.dirname(assets);


// --- the words, as the game has them ------------------------------------------
const unquote = (s) => JSON.parse(`"${s.replace(/\\(?!["\\nt])/g, '\\\\')}"`);
// The prompts' words for each kind of input (the table in src/kit/input.cpp,
// whose fourth words name the player's own keys): [{keyboard, pad, touch}, ...].
function prompts() {
  const code = fs.readFileSync(path.join(root, 'src/kit/input.cpp'), 'utf8');
  const start = code.indexOf('Table[] = {');
  const table = code.slice(start, code.indexOf('\n};', start));
  return [...table.matchAll(/\{\s*((?:"(?:[^"\\]|\\.)*",?\s*){4})\}/g)].map((m) => {
    const [keyboard, pad, touch] = [...m[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((s) => unquote(s[1]));
    return { keyboard, pad, touch };
  });
}
// A catalog's translations of the texts without a context, or of those of
// one context.
function catalog(file, context = undefined) {
  const out = new Map();
  let entry = {}, key = null;
  const flush = () => {
    if (entry.msgid && entry.msgstr && entry.msgctxt === context) out.set(entry.msgid, entry.msgstr);
    entry = {};
    key = null;
  };
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const m = /^(msgctxt|msgid|msgstr) "(.*)"$/.exec(line);
    if (m) {
      if (m[1] !== 'msgstr' && entry.msgstr !== undefined) flush();
      key = m[1];
      entry[key] = unquote(m[2]);
    } else if (/^"(.*)"$/.test(line) && key) {
      entry[key] += unquote(line.slice(1, -1));
    } else if (!line.trim()) {
      flush();
    }
  }
  flush();
  return out;
}
const english = catalog(path.join(root, 'po/en.po'));
// Each language's layouts of its texts at a larger size (po/ja.po for the
// game's own).
const layouts = (lang, size) => catalog(path.join(root, `po/${lang}.po`), `${size} px`);
// The key help's three lines under its heading in a language, for a kind,
// at a size.
function keyHelpLines(lang, kind, size) {
  const laid = size === 24 ? null : layouts(lang, size);
  return prompts().flatMap((p) => {
    let words = lang === 'en' ? english.get(p[kind]) : p[kind];
    if (laid) words = laid.get(p[kind]);
    if (!words) throw new Error(`po/${lang}.po has no words for ${JSON.stringify(p[kind])} at ${size} px`);
    return words.split('\n').filter((l) => l);
  });
}

// --- the game on a phone --------------------------------------------------------
const server = await serve(site);
const browser = await launchChromium();
const font = fs.readFileSync(path.join(assets, 'font/fbgothic-web.otf')).toString('base64');

// The key help's lines under its heading: two green, then one cyan
// (main/game.cpp), in the corner the rooms leave open for it.
const COLOURS = [[25, 255, 25], [25, 255, 25], [25, 255, 255]];
const CORNER = { x: 0, y: 740, w: 600, h: 140 };

async function play(lang) {
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2,
    locale: lang === 'en' ? 'en-US' : 'ja-JP',
  });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(`${server.url}?lang=${lang}`);
  await waitForTitle(page);

  const centre = async (id) => page.evaluate((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, id);
  const tapAction = async () => {
    const at = await centre('action');
    await page.touchscreen.tap(at.x, at.y);
  };
  // The ink's width in each line of the key help, from the canvas's pixels:
  // the lines of each colour, top to bottom, apart by rows without it.
  const widths = () => page.evaluate(async ([colours, c]) => {
    const canvas = window.Module.firstbellCanvas;
    if (!canvas) return null;  // drawn with WebGL: nothing to read back
    const d = await canvas.read(c.x, c.y, c.w, c.h);
    const lines = [];
    for (const [r, g, b] of [...new Set(colours.map(String))].map((k) => k.split(',').map(Number))) {
      let line = null;
      for (let y = 0; y < c.h; y++) {
        let x0 = 1e9, x1 = -1;
        for (let x = 0; x < c.w; x++) {
          const i = (y * c.w + x) * 4;
          if (d[i] === r && d[i + 1] === g && d[i + 2] === b) {
            x0 = Math.min(x0, x);
            x1 = Math.max(x1, x);
          }
        }
        if (x1 < 0) {
          line = null;
        } else if (line) {
          line.x0 = Math.min(line.x0, x0);
          line.x1 = Math.max(line.x1, x1);
        } else {
          line = { y, x0, x1 };
          lines.push(line);
        }
      }
    }
    return lines.sort((a, b) => a.y - b.y).map((l) => l.x1 - l.x0 + 1);
  }, [COLOURS, CORNER]);
  // The size the key help is drawn at: 28 px where the picture is shown so
  // small that 24 would have fewer than 14 CSS px (kit/sdl/text_size.h).
  const helpSize = await page.evaluate(
    () => document.getElementById('canvas').getBoundingClientRect().height * 24 / 1080 < 14 ? 28 : 24);
  // The widths the game's font gives the words' ink at that size.
  const expected = (texts) => page.evaluate(async ([font, texts, size]) => {
    const bytes = Uint8Array.from(atob(font), (c) => c.charCodeAt(0));
    const face = new FontFace('FirstbellPrompts', bytes.buffer);
    await face.load();
    document.fonts.add(face);
    const g = new OffscreenCanvas(10, 10).getContext('2d');
    g.font = `${size}px FirstbellPrompts`;
    return texts.map((t) => {
      const m = g.measureText(t);
      return Math.round(m.actualBoundingBoxLeft + m.actualBoundingBoxRight);
    });
  }, [font, texts, helpSize]);
  const matches = (got, want) => got && got.every((w, i) => Math.abs(w - want[i]) <= 6);
  const shot = async (name) => {
    if (shots) fs.writeFileSync(path.join(shots, `${name}.png`), await page.locator('#canvas').screenshot());
  };

  // A new game, and its opening message closed, by taps on 決定 / OK.
  await tapAction();
  await page.waitForTimeout(2500);
  await tapAction();
  await page.waitForTimeout(1500);
  const touch = keyHelpLines(lang, 'touch', helpSize), keyboard = keyHelpLines(lang, 'keyboard', helpSize);
  const [touchWidths, keyboardWidths] = [await expected(touch), await expected(keyboard)];
  const byTouch = await widths();
  await shot(`prompts-${lang}-touch`);
  check(`${lang}: the key help names the touch controls`, matches(byTouch, touchWidths),
        `ink ${byTouch} px, "${touch.join(' / ')}" ${touchWidths} px`);

  // A key on the keyboard: the keyboard's words.
  await page.keyboard.press('Shift');
  await page.waitForTimeout(800);
  const byKeys = await widths();
  await shot(`prompts-${lang}-keyboard`);
  check(`${lang}: a key turns it to the keyboard's words`, matches(byKeys, keyboardWidths),
        `ink ${byKeys} px, "${keyboard.join(' / ')}" ${keyboardWidths} px`);

  // A touch on the picture, off the controls: the touch controls' words again.
  const picture = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(picture.x + picture.width / 2, picture.y + picture.height / 3);
  await page.waitForTimeout(800);
  const again = await widths();
  check(`${lang}: a touch turns it back`, JSON.stringify(again) === JSON.stringify(byTouch),
        `ink ${again} px, before ${byTouch} px`);
  check(`${lang}: no page error and no console error`, problems.length === 0, problems.join('; '));
  await context.close();
}

for (const lang of ['ja', 'en']) await play(lang);
await browser.close();
server.close();
endChecks();
