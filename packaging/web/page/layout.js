// Where everything goes: the picture as large as the screen allows, and the
// page's controls, note and buttons around it.
import { $, T, game } from './common.js';
import { touchScale, touchSide } from './settings.js';

const stage = $('stage');
// The picture (the game may put a plain copy of it in its place as it ends).
const canvas = () => $('canvas');

// The picture as large as the screen allows, 16:9. On a touch screen held
// upright, at the top, with the controls below it; held sideways, the
// controls in the black bars beside it, or over its sides where the bars
// are too narrow, off the game's words. Without touch, the
// page's note and button take a strip below the picture, so that neither
// covers it at any zoom.
export const fullScreenWorks = !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
export function fullScreenElement() {
  return document.fullscreenElement || document.webkitFullscreenElement || null;
}
// Where the game shows words to read, in the picture's own pixels: the
// title's menu at the lower left (its three entries' rows, where a tap
// chooses them: Scene::ShowEntries, src/scene/scene.cpp) and the message
// window's text (up to three lines from 400, 860, at up to 48 px where the
// picture is small: src/story/comment.cpp, src/kit/sdl/text_size.h). The
// controls never cover them, nor the pause menu's panel at the top left
// (src/story/menu.h), which the controls stay below (the browser test
// tests/web/page.mjs checks all three against what the game reports).
const PICTURE_W = 1920, PICTURE_H = 1080;
const WORDS = [{ x: 50, y: 780, w: 492, h: 288 }, { x: 400, y: 850, w: 1500, h: 180 }];
const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
function place(el, x, y, w, h) {
  Object.assign(el.style, { left: `${x}px`, top: `${y}px`, width: w === undefined ? '' : `${w}px`,
                            height: h === undefined ? '' : `${h}px`, right: '', bottom: '' });
}
export function layout() {
  const W = window.innerWidth, H = window.innerHeight;
  const safe = getComputedStyle($('safe'));
  const s = { t: parseFloat(safe.paddingTop) || 0, r: parseFloat(safe.paddingRight) || 0,
              b: parseFloat(safe.paddingBottom) || 0, l: parseFloat(safe.paddingLeft) || 0 };
  const aw = Math.max(1, W - s.l - s.r), ah = Math.max(1, H - s.t - s.b);
  const button = $('fullscreen'), note = $('sound'), lang = $('lang'), gear = $('settingsButton');
  button.hidden = !fullScreenWorks || !!fullScreenElement() || game.ended;
  // Beside the touch controls the language is chosen in the settings'
  // panel, leaving the controls the room.
  const langShown = !!lang && !fullScreenElement() && !game.controls;
  if (lang) lang.hidden = !langShown;
  // The settings' gear beside the full-screen button; in full screen only
  // where it sits off the picture, beside the touch controls.
  gear.hidden = !!fullScreenElement() && !game.controls;
  // The touch controls' size and side, as the player set them.
  const k = touchScale(), onRight = touchSide() === 'right';
  const langW = langShown ? lang.offsetWidth : 0, langH = langShown ? lang.offsetHeight : 0;
  const upright = game.controls && ah > aw;
  stage.classList.toggle('touch', game.controls);
  stage.classList.toggle('upright', upright);
  $('turn').hidden = !upright;
  let x, y, w, h;
  const fit = (width, height) => {
    w = Math.min(width, height * 16 / 9);
    h = w * 9 / 16;
  };
  const m = 8;  // the margin from the screen's edges
  if (upright) {
    fit(aw, ah * 0.6);
    x = s.l + (aw - w) / 2;
    y = s.t;
    // Under the picture: the note, the gear and the full-screen button; at
    // the bottom, the pad at one side and the buttons at the other.
    const row = y + h + m;
    place(note, s.l + m, row, Math.max(0, aw - 2 * m - 96));
    place(button, W - s.r - m - 40, row);
    place(gear, W - s.r - m - 88, row);
    const below = H - s.b - (row + 48);
    const pad = Math.max(144, Math.min(200 * k, aw * 0.48 * k, aw - 2 * m - 40 - 84 * k, below - 2 * m));
    const a = Math.max(56, Math.min(84 * k, pad * 0.45)), p = 48 * k;
    // Pad at one side, buttons at the other: x measured from the pad's side.
    const side = (x, width) => (onRight ? W - x - width : x);
    place($('pad'), side(s.l + m + 4, pad), H - s.b - m - 12 - pad, pad, pad);
    place($('action'), side(W - s.r - m - 12 - a, a), H - s.b - m - 12 - pad / 2 - a / 2 + 20, a, a);
    const pauseTop = H - s.b - m - 12 - pad - 12 + 52 - p;
    place($('pause'), side(W - s.r - m - 12 - a / 2 - p / 2, p), pauseTop, p, p);
    place($('turn'), 0, row + 48);
    $('turn').style.width = '100%';
    // Between the note under the picture and the controls: the message's
    // text, large (page/message.js).
    const top = row + 48 + 28;
    place($('message'), s.l + 2 * m, top, Math.max(0, aw - 4 * m), Math.max(0, pauseTop - 8 - top));
  } else if (game.controls) {
    fit(aw, ah);
    x = s.l + (aw - w) / 2;
    y = s.t + (ah - h) / 2;
    const bar = x - s.l;  // each black bar beside the picture
    // The note and the full-screen button at the top corners, the gear
    // under the one on the buttons' side.
    stage.classList.toggle('wide', true);
    // The pad at the lower left and the buttons at the lower right (or the
    // other way round), each raised above any words of the game it would
    // cover; the pad shrinks, down to 144 px, to stay below what is above it.
    const words = WORDS.map((r) => ({ x: x + r.x * w / PICTURE_W, y: y + r.y * h / PICTURE_H,
                                      w: r.w * w / PICTURE_W, h: r.h * h / PICTURE_H }));
    const above = (box) => words.reduce((bottom, r) => (overlap(box, r) ? Math.min(bottom, r.y - m) : bottom),
                                        box.y + box.h);
    const gearLeft = onRight && !gear.hidden, gearRight = !onRight && !gear.hidden;
    const leftTop = s.t + m + (gearLeft ? 42 + 40 : 34) + m;
    const rightTop = s.t + m + (button.hidden ? 0 : 48) + (gearRight ? 48 : 0) + m;
    // x measured from the pad's side of the screen.
    const side = (x, width) => (onRight ? W - x - width : x);
    const padTop = onRight ? rightTop : leftTop, buttonsTop = onRight ? leftTop : rightTop;
    let pad = Math.max(144, Math.min(180, ah * 0.45)) * k;
    const padX = side(s.l + Math.max(m, (bar - pad) / 2), pad);
    const padBottom = above({ x: padX, y: H - s.b - m - pad, w: pad, h: pad });
    const padRight = padX + pad;
    pad = Math.max(144, Math.min(pad, padBottom - padTop));
    place($('pad'), onRight ? padRight - pad : padX, padBottom - pad, pad, pad);
    // The buttons as large as asked where they fit below the buttons above them.
    for (let size = k; ; size = Math.max(1, size - 0.05)) {
      const a = Math.max(56, Math.min(72, ah * 0.18, bar - 2 * m)) * size, p = 48 * size;
      const x = side(W - s.r - Math.max(m, (bar - a) / 2) - a, a);
      const buttons = p + 20 + a + 16;  // the pause button over the action button
      const actionBottom = above({ x, y: H - s.b - m - buttons, w: a, h: buttons });
      if (size > 1 && actionBottom - buttons < buttonsTop) continue;
      place($('action'), x, actionBottom - 16 - a, a, a);
      place($('pause'), x + (a - p) / 2, actionBottom - 16 - a - 20 - p, p, p);
      break;
    }
    place(note, s.l + Math.max(m, (bar - 34) / 2), s.t + m, Math.max(34, bar - 2 * m));
    place(button, W - s.r - Math.max(m, (bar - 40) / 2) - 40, s.t + m);
    if (gearLeft) place(gear, s.l + Math.max(m, (bar - 40) / 2), s.t + m + 42);
    else place(gear, W - s.r - Math.max(m, (bar - 40) / 2) - 40, s.t + m + (button.hidden ? 0 : 48));
  } else {
    const strip = !button.hidden || !note.hidden || langShown || !gear.hidden ? 42 : 0;
    fit(aw, ah - strip);
    x = s.l + (aw - w) / 2;
    y = s.t + (ah - strip - h) / 2;
    const row = Math.min(H - s.b - strip + 4, y + h + 4);
    // From the right: the full-screen button, the gear, the language switch.
    let edge = W - s.r - m;
    place(button, edge - 34, row);
    if (!button.hidden) edge -= 44;
    place(gear, edge - 34, row);
    if (!gear.hidden) edge -= 42;
    if (langShown) {
      place(lang, edge - langW, row + (34 - langH) / 2);
      edge -= langW + 8;
    }
    place(note, s.l + m, row, Math.max(0, edge - s.l - m));
  }
  if (!upright) stage.classList.toggle('wide', game.controls);
  $('soundText').textContent = game.controls ? T.soundNoteTouch : T.soundNote;
  Object.assign(canvas().style, { left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px` });
  stage.classList.add('placed');
}

// Placed again whenever the window, the viewport or full screen changes.
window.addEventListener('resize', layout);
if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
for (const type of ['fullscreenchange', 'webkitfullscreenchange']) document.addEventListener(type, layout);
