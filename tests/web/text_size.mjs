// The message's text large enough to read on a phone and a tablet: Debian's
// Chromium, headless, as a phone (Playwright's touch emulation), one device
// pixel to a CSS pixel, in Japanese and in English.
//
//   node text_size.mjs SITE [SHOTS]
//
// A new game started by a tap on the page's 決定 / OK button brings the
// opening message. In a screenshot of the page, the message window's text
// box (400..1830 x 840..1056 in the picture, src/story/comment.cpp) is read
// row by row: the ink of the text's tallest line is at least 12 CSS px tall
// (the game draws it larger where the picture is small: src/kit/sdl/
// text_size.h), and no ink of it lies outside the box. On a phone held
// upright the picture is too small for that even at twice the size: held
// upright (the tablet too) the page shows the message's text below the
// picture as well (page/message.js), its words the message's, its lines at
// least 12 CSS px tall, inside its box, and closing the message hides it.
// SHOTS gets each screen's message window (the picture's lower part) and,
// upright, the page's own text. No page error and no console error.
import fs from 'node:fs';
import path from 'node:path';
import { check, endChecks, launchChromium, SCREEN_H, SCREEN_W, waitForTitle, watchProblems } from './lib.mjs';
import { serve } from './serve.mjs';

const [siteArg, shots] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node text_size.mjs SITE [SHOTS]');
  process.exit(2);
}
const site = path.resolve(siteArg);
if (shots) fs.mkdirSync(shots, { recursive: true });


// The message window's text box, in the picture's own pixels.
const BOX = { x: 400, y: 840, w: 1430, h: 216 };
// The opening message, as each language reads it (po/en.po).
const OPENING = { ja: 'あれ？\nまだ誰も来てない？', en: "Huh?\nNobody's here yet?" };

const server = await serve(site);
const browser = await launchChromium();

// The lines of light ink (each channel at least 160) in a part of a PNG,
// top to bottom: their first and last rows, and the columns the ink spans,
// in the PNG's pixels; `outside`: light pixels in the band round the part.
async function lightLines(page, png, part, band = 0) {
  return page.evaluate(async ([b64, p, band]) => {
    if (!(p.w >= 1 && p.h >= 1)) return { lines: [], outside: 0 };
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const image = await createImageBitmap(blob);
    const g = new OffscreenCanvas(image.width, image.height).getContext('2d');
    g.drawImage(image, 0, 0);
    const x0 = Math.max(0, Math.floor(p.x) - band), y0 = Math.max(0, Math.floor(p.y) - band);
    const x1 = Math.min(image.width, Math.ceil(p.x + p.w) + band);
    const y1 = Math.min(image.height, Math.ceil(p.y + p.h) + band);
    const d = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
    const light = (x, y) => {
      const i = ((y - y0) * (x1 - x0) + (x - x0)) * 4;
      return d[i] >= 160 && d[i + 1] >= 160 && d[i + 2] >= 160;
    };
    const inside = (x, y) => x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
    const lines = [];
    let line = null, outside = 0;
    for (let y = y0; y < y1; y++) {
      let left = 1e9, right = -1;
      for (let x = x0; x < x1; x++) {
        if (!light(x, y)) continue;
        if (!inside(x, y)) {
          outside++;
          continue;
        }
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
      if (right < 0) {
        line = null;
      } else if (line) {
        line.bottom = y + 1;
        line.left = Math.min(line.left, left);
        line.right = Math.max(line.right, right + 1);
      } else {
        line = { top: y, bottom: y + 1, left, right: right + 1 };
        lines.push(line);
      }
    }
    return { lines, outside };
  }, [png.toString('base64'), part, band]);
}

const tall = (lines) => lines.map((l) => l.bottom - l.top);

async function screen(width, height, name, lang) {
  const context = await browser.newContext({
    viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor: 1,
    locale: lang === 'en' ? 'en-US' : 'ja-JP',
  });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(`${server.url}?lang=${lang}`);
  await waitForTitle(page);
  const action = await page.locator('#action').boundingBox();
  await page.touchscreen.tap(action.x + action.width / 2, action.y + action.height / 2);
  // The opening message, once its font has come.
  await page.waitForTimeout(3000);

  const c = await page.locator('#canvas').boundingBox();
  const scale = c.height / SCREEN_H;
  const box = { x: c.x + BOX.x * c.width / SCREEN_W, y: c.y + BOX.y * scale, w: BOX.w * c.width / SCREEN_W,
                h: BOX.h * scale };
  const png = await page.screenshot();
  const where = `${name}, ${lang}`;
  const drawn = await lightLines(page, png, box, 4);
  const upright = height > width;
  console.log(`     ${where}: the picture ${Math.round(c.width)}x${Math.round(c.height)} CSS px; ` +
              `the message's lines in it ${tall(drawn.lines).join(', ')} px tall`);
  if (shots) {
    fs.writeFileSync(path.join(shots, `text-${name}-${lang}.png`), await page.screenshot({
      clip: { x: c.x, y: c.y + 800 * scale, width: c.width, height: 280 * scale } }));
  }
  check(`${where}: the message's two lines are drawn in its window, none of its ink outside the box`,
        drawn.lines.length === 2 && drawn.outside === 0,
        `${drawn.lines.length} lines, ${drawn.outside} light pixels round the box`);
  // Its glyphs: the ink of its tallest line (a kanji, or a Latin letter
  // from its ascender to its descender). A phone held upright shows the
  // picture too small for that even at twice the size.
  if (name !== 'phone-upright') {
    check(`${where}: the message's glyphs are at least 12 CSS px tall`,
          drawn.lines.length > 0 && Math.max(...tall(drawn.lines)) >= 12, `${tall(drawn.lines).join(', ')} px`);
  }
  if (upright) {
    // Below the picture, the page's own copy of the text.
    const text = await page.evaluate(() => {
      const el = document.getElementById('message');
      if (!el) return { shown: false, words: null, x: 0, y: 0, w: 0, h: 0, fits: false };
      const r = el.getBoundingClientRect();
      return { shown: !el.hidden && r.height > 0, words: el.textContent, x: r.x, y: r.y, w: r.width, h: r.height,
               fits: el.scrollHeight <= el.clientHeight && el.scrollWidth <= el.clientWidth };
    });
    check(`${where}: below the picture the page shows the message's words`,
          text.shown && text.words === OPENING[lang], JSON.stringify(text.words));
    const below = await lightLines(page, png, text);
    console.log(`     ${where}: the page's copy ${Math.round(text.w)}x${Math.round(text.h)} CSS px at ` +
                `${Math.round(text.x)},${Math.round(text.y)}; its lines ${tall(below.lines).join(', ')} px tall`);
    check(`${where}: its lines are at least 12 CSS px tall, within its box, below the picture and above the controls`,
          below.lines.length === 2 && tall(below.lines).every((h) => h >= 12) && text.fits &&
          text.y >= c.y + c.height && text.y + text.h <= (await page.locator('#pause').boundingBox()).y,
          `${tall(below.lines).join(', ')} px`);
    if (shots && text.shown) {
      fs.writeFileSync(path.join(shots, `text-${name}-${lang}-page.png`), await page.screenshot({
        clip: { x: 0, y: c.y, width, height: text.y + text.h - c.y } }));
    }
    // Closing the message takes the page's copy away.
    await page.touchscreen.tap(action.x + action.width / 2, action.y + action.height / 2);
    await page.waitForTimeout(800);
    check(`${where}: closing the message takes the page's copy away`,
          await page.evaluate(() => !!document.getElementById('message')?.hidden));
  }
  check(`${where}: no page error and no console error`, problems.length === 0, problems.join('; '));
  await context.close();
}

for (const lang of ['ja', 'en']) {
  await screen(844, 390, 'phone-sideways', lang);
  await screen(390, 844, 'phone-upright', lang);
  await screen(820, 1180, 'tablet-upright', lang);
}
await browser.close();
server.close();
endChecks();
