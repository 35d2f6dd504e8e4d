// The browser build in English: Debian's Chromium, headless, with the en-US
// locale, plays the site in English, page and game; the 日本語 switch turns
// both to Japanese, and the page remembers it.
//
//   node english.mjs SITE [SHOTS]
//
// Checks: the page's words are English (its language, the full-screen
// button, the notes it shows later); the title is the English picture
// (assets/en/RuvoImg/Title.png), not the Japanese one; a new game opens on
// the English opening message ("Huh?" over "Nobody's here yet?", the
// lengths of its lines measured in the canvas's pixels); the switch, on the title, starts the game again in Japanese and
// the next visit stays Japanese. No page error and no console error.
import fs from 'node:fs';
import path from 'node:path';
import { assets, check, comparePictures, endChecks, launchChromium, waitForTitle } from './lib.mjs';
import { serve } from './serve.mjs';

const [siteArg, shots] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node english.mjs SITE [SHOTS]');
  process.exit(2);
}
const site = path.resolve(siteArg);
if (shots) fs.mkdirSync(shots, { recursive: true });

const server = await serve(site);
const url = server.url;

const browser = await launchChromium();
const problems = [];

const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
const page = await context.newPage();
page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });

// The canvas's 1920x1080 pixels as drawn by the CPU, or a screenshot of it
// scaled back where the game draws with WebGL: a PNG data URL.
async function canvasPicture(name) {
  const png = await page.locator('#canvas').screenshot();
  if (shots) fs.writeFileSync(path.join(shots, `${name}.png`), png);
  return `data:image/png;base64,${png.toString('base64')}`;
}
// Mean difference per channel between two pictures, both scaled to 96x54 (lib.mjs).
const difference = async (a, b) => (await comparePictures(page, a, b)).mean;
const asset = (rel) => `data:image/png;base64,${fs.readFileSync(path.join(assets, rel)).toString('base64')}`;


// --- English ---------------------------------------------------------------------
await page.goto(url);
await waitForTitle(page);
const words = await page.evaluate(() => ({
  lang: document.documentElement.lang,
  fullscreen: document.getElementById('fullscreen').title,
  ended: document.querySelector('#ended p').textContent,
  again: document.getElementById('again').textContent,
  sound: document.getElementById('sound').textContent,
  pressed: [...document.querySelectorAll('#lang button[lang]')].map((b) => `${b.textContent}:${b.getAttribute('aria-pressed')}`),
}));
check('the page is in English', words.lang === 'en' && words.fullscreen === 'Full screen (Alt+Enter)' &&
      words.ended === 'The game has ended' && words.again === 'Play again' &&
      words.sound.startsWith('Sound starts'), JSON.stringify(words));
check('the switch shows English chosen', words.pressed.join() === '日本語:false,English:true', words.pressed.join());
// The captions switch beside it: in English, and it leaves the choice to the
// game until pressed.
const captions = await page.evaluate(() => ({ text: document.getElementById('captions').textContent,
                                              asked: window.Module.firstbellCaptions() }));
check('the captions switch is in English and leaves the choice to the game',
      captions.text === 'Captions' && captions.asked === 'auto', JSON.stringify(captions));
const title = await canvasPicture('english-title');
const toEnglish = await difference(title, asset('en/RuvoImg/Title.png'));
const toJapanese = await difference(title, asset('RuvoImg/Title.png'));
check('the title is the English picture', toEnglish < 12 && toJapanese > toEnglish + 1,
      `difference ${toEnglish.toFixed(1)} to the English title, ${toJapanese.toFixed(1)} to the Japanese`);

// New game: Enter on the first entry; the opening message is drawn from
// the catalog. Its white text, line by line, in the canvas's own pixels.
await page.locator('#canvas').click();
await page.keyboard.down('Enter');
await page.waitForTimeout(300);
await page.keyboard.up('Enter');
await page.waitForTimeout(3000);
await canvasPicture('english-opening');
const lines = await page.evaluate(async () => {
  const c = document.getElementById('canvas');
  const canvas = window.Module.firstbellCanvas;
  if (!canvas) return null;  // drawn with WebGL: nothing to read back
  const ink = async (top) => {
    const d = await canvas.read(400, top, 1430, 24);
    let x0 = 1e9, x1 = -1;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255) {
        const x = (i / 4) % 1430;
        x0 = Math.min(x0, x); x1 = Math.max(x1, x);
      }
    }
    return x1 < 0 ? 0 : x1 - x0 + 1;
  };
  return [await ink(860), await ink(884), c.width, c.height];
});
// "Huh?" and "Nobody's here yet?" take 58 and 226 pixels of ink, a ratio of
// 0.26; the Japanese lines, three kana and nine, 64 and 208, 0.31.
check('the opening message is the English one', lines === null ||
      (lines[1] > 150 && lines[0] / lines[1] > 0.15 && lines[0] / lines[1] < 0.28),
      lines === null ? 'drawn with WebGL, not measured'
                     : `lines ${lines[0]} and ${lines[1]} pixels wide on a ${lines[2]}x${lines[3]} canvas`);

// --- the switch: Japanese, remembered ------------------------------------------------
// The switch shows on the title (during play it would start the game anew).
await page.goto(url);
await waitForTitle(page);
await page.locator('#lang button[lang="ja"]').click();
await page.waitForURL(url, { timeout: 10000 }).catch(() => {});
await waitForTitle(page);
const ja = await page.evaluate(() => [document.documentElement.lang, localStorage.getItem('firstbell-lang')]);
check('the switch turns the page Japanese and remembers it', ja[0] === 'ja' && ja[1] === 'ja', ja.join());
const jaTitle = await canvasPicture('switched-title');
const jaDiff = await difference(jaTitle, asset('RuvoImg/Title.png'));
check('the game starts again in Japanese', jaDiff < 12, `difference ${jaDiff.toFixed(1)}`);
await page.goto(url + '?lang=en');
await waitForTitle(page);
const asked = await page.evaluate(() => document.documentElement.lang);
check('?lang=en wins over the remembered choice', asked === 'en', asked);

check('no page error and no console error', problems.length === 0, problems.join('; '));
await browser.close();
server.close();
endChecks();
