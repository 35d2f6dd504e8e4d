// The on-screen controls of touch screens and the keyboard's part in the
// page: the controls give the game the very keys the keyboard gives.
import { $, game } from './common.js';
import { layout } from './layout.js';
import { keyCodeFor, playsAddedKey } from './settings.js';

// The keyboard.
// Arrow keys and Space play the game; they never scroll the page, nor does
// any key the player has given the game do what the browser would do with it.
const scrollKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space',
                            'PageUp', 'PageDown', 'Home', 'End']);
// The settings panel's keys are its own (page/settings.js).
const inPanel = (e) => !!(e.target && e.target.closest && e.target.closest('#settings'));
window.addEventListener('keydown', (e) => {
  if (inPanel(e)) return;
  if (scrollKeys.has(e.code) || playsAddedKey(e.code)) e.preventDefault();
  if (e.isTrusted) showControls(false);  // a real key: the controls step aside
}, { capture: true });

// The on-screen controls.
// They give the game the very keys the keyboard gives, as key events where
// the game reads the keyboard: held while a finger rests on them.
// Each game key's first key in the player's settings (page/settings.js):
// the default ones unless the player has moved them.
const gameKeyOf = { up: 'up', down: 'down', left: 'left', right: 'right', action: 'enter', pause: 'esc' };
const keyCodes = { ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39, Enter: 13, Escape: 27 };
const keysDown = new Map();  // each control held, with the key it sent
function setKey(name, down) {
  if (keysDown.has(name) === down) return;
  const code = down ? keyCodeFor(gameKeyOf[name]) : keysDown.get(name);
  if (down) keysDown.set(name, code);
  else keysDown.delete(name);
  const keyCode = keyCodes[code] || 0;
  window.dispatchEvent(new KeyboardEvent(down ? 'keydown' : 'keyup', {
    code, key: code, keyCode, which: keyCode, bubbles: true, cancelable: true,
  }));
}
function releaseAll() {
  for (const name of [...keysDown.keys()]) setKey(name, false);
  for (const el of document.querySelectorAll('#controls .on')) el.classList.remove('on');
  padPointer = null;
}

// The direction pad: where the finger is from its centre, in eight
// sectors; a diagonal holds two arrows. A finger that slides on changes
// the arrows.
const pad = $('pad');
let padPointer = null;
function padAt(e) {
  const r = pad.getBoundingClientRect();
  const dx = e.clientX - (r.left + r.width / 2), dy = e.clientY - (r.top + r.height / 2);
  const held = new Set();
  if (Math.hypot(dx, dy) > r.width * 0.12) {
    const sector = Math.round(Math.atan2(dy, dx) / (Math.PI / 4));  // -4..4, 0 right, 2 down
    const s = (sector + 8) % 8;
    if (s === 7 || s === 0 || s === 1) held.add('right');
    if (s >= 1 && s <= 3) held.add('down');
    if (s >= 3 && s <= 5) held.add('left');
    if (s >= 5 && s <= 7) held.add('up');
  }
  for (const name of ['up', 'down', 'left', 'right']) {
    setKey(name, held.has(name));
    pad.querySelector('.' + name).classList.toggle('on', held.has(name));
  }
}
pad.addEventListener('pointerdown', (e) => {
  e.preventDefault();
  if (padPointer !== null) return;
  padPointer = e.pointerId;
  pad.setPointerCapture(e.pointerId);
  padAt(e);
});
pad.addEventListener('pointermove', (e) => {
  if (e.pointerId === padPointer) padAt(e);
});
const padUp = (e) => {
  if (e.pointerId !== padPointer) return;
  padPointer = null;
  for (const name of ['up', 'down', 'left', 'right']) {
    setKey(name, false);
    pad.querySelector('.' + name).classList.remove('on');
  }
};
pad.addEventListener('pointerup', padUp);
pad.addEventListener('pointercancel', padUp);
pad.addEventListener('lostpointercapture', padUp);

// The buttons: held while a finger rests, wherever it slides. The pause
// button with the pause menu open closes it as the menu's own first entry,
// "とじる", does (Esc does nothing there).
for (const [id, name] of [['action', 'action'], ['pause', 'pause']]) {
  const button = $(id);
  const fingers = new Set();
  const up = (e) => {
    if (!fingers.delete(e.pointerId)) return;
    if (fingers.size === 0) {
      setKey(name, false);
      button.classList.remove('on');
    }
  };
  button.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    fingers.add(e.pointerId);
    button.setPointerCapture(e.pointerId);
    if (name === 'pause' && choices && choices.menu === 'pause') choose(0);
    else setKey(name, true);
    button.classList.add('on');
  });
  button.addEventListener('pointerup', up);
  button.addEventListener('pointercancel', up);
  button.addEventListener('lostpointercapture', up);
}

// --- the picture's menus --------------------------------------------------------
// The title's and the pause menu's entries as the game shows them
// (Module.onGameChoices): a tap or a click on one moves the cursor there
// and chooses it with the keys the pad and 決定 give, one quick press a
// frame, as a player would press them.
let choices = null;
let wanted = -1;  // the entry chosen, until Enter has gone
export function choicesShown(shown) {
  choices = shown;
  if (!choices) wanted = -1;
  $('stage').classList.toggle('playing', game.started && (!choices || choices.menu !== 'title'));
}
function choose(entry) {
  wanted = entry;
}
// A press and a release before the game's next frame, which sees the key
// held once.
function press(name) {
  if (keysDown.has(name)) return;
  setKey(name, true);
  setKey(name, false);
}
// Before each of the game's frames: the next press towards the entry chosen.
export function stepTowardsChoice() {
  if (wanted < 0 || !choices || game.ended) return;
  if (choices.cursor < wanted) press('down');
  else if (choices.cursor > wanted) press('up');
  else {
    press('action');
    wanted = -1;
  }
}
const PICTURE_W = 1920;
function entryAt(e) {
  const picture = $('canvas');
  if (!choices || e.target !== picture) return -1;
  const r = picture.getBoundingClientRect();
  const scale = PICTURE_W / r.width;
  const x = (e.clientX - r.left) * scale, y = (e.clientY - r.top) * scale;
  return choices.entries.findIndex((b) => x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h);
}
// A tap: down and up on the same entry.
let tapped = null;
$('stage').addEventListener('pointerdown', (e) => {
  const entry = entryAt(e);
  tapped = entry >= 0 ? { pointer: e.pointerId, entry } : null;
});
$('stage').addEventListener('pointerup', (e) => {
  if (tapped && tapped.pointer === e.pointerId && entryAt(e) === tapped.entry) choose(tapped.entry);
  tapped = null;
});

// Shown where touch is used: from the start on a touch screen, and at the
// next touch after a key or a pad button hid them.
export function showControls(on) {
  on = on && !game.ended;
  if (on === game.controls) return;
  game.controls = on;
  if (!on) releaseAll();
  $('controls').hidden = !on;
  layout();
}
window.addEventListener('pointerdown', (e) => {
  if (e.pointerType === 'touch' || e.pointerType === 'pen') showControls(true);
}, { capture: true });
window.addEventListener('touchstart', () => showControls(true), { capture: true, passive: true });
// No long-press menu, no double-tap zoom, no pinch, no scrolling.
for (const type of ['contextmenu', 'dblclick', 'gesturestart', 'gesturechange', 'selectstart']) {
  document.addEventListener(type, (e) => e.preventDefault());
}
document.addEventListener('touchmove', (e) => { if (!inPanel(e)) e.preventDefault(); }, { passive: false });
// A touch the browser takes back (a system gesture, too many fingers) can no
// longer be cancelled: SDL's own listener on the picture would try, which the
// browser refuses with an error. The game reads no touches, only the keys
// the controls give.
window.addEventListener('touchcancel', (e) => {
  if (!e.cancelable) e.stopImmediatePropagation();
}, { capture: true });
document.addEventListener('touchstart', (e) => {
  if (e.touches.length > 1 || e.target.closest('#controls')) e.preventDefault();
}, { passive: false });
window.addEventListener('scroll', () => window.scrollTo(0, 0));

// A pad button hides the controls as a key does.
export function padPressed() {
  if (!game.controls || !navigator.getGamepads) return false;
  for (const p of navigator.getGamepads()) {
    if (p && p.buttons.some((b) => b.pressed)) return true;
  }
  return false;
}
