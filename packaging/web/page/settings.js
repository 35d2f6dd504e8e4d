// The player's settings beside the game: a gear in the page's strip opens a
// panel outside the picture, and the game holds while it is open, as it
// does when the window loses focus. The settings are kept in the browser's
// storage as the very text the desktop keeps in its settings file
// (src/kit/settings.cpp), so that the game can read them as they are;
// where storage fails they hold for the visit, and the panel says so once.
// The language is chosen as the page's switch chooses it (lang.js): the
// game starts again in it, and a game in progress is kept as a lost page's
// is (keep.js).
//
// Keys and pad buttons follow the game's rules (src/kit/settings.cpp,
// CheckKeys): one or two for each game key, none for two of them. The page
// judges a choice itself, to say at once why it refuses one, even before the
// game has come; the game judges every text it is handed again, and refuses
// one that breaks them whole.
import { $, T, language } from './common.js';

const KEY = 'firstbell-settings';
const HEADING = 'firstbell settings 1';
// Every entry of the settings text with its default, in the order the game
// writes them (settings::Write).
const DEFAULTS = [
  ['music', '100'], ['effects', '100'],
  ['key.up', 'Up'], ['key.down', 'Down'], ['key.left', 'Left'], ['key.right', 'Right'],
  ['key.enter', 'Enter'], ['key.space', 'Space'], ['key.esc', 'Esc'],
  ['pad.act', 'south east'], ['pad.pause', 'start'],
  ['touch-side', 'left'], ['touch-size', '100'], ['text-size', 'auto'], ['captions', 'auto'],
  ['language', ''],
];
const DEFAULT_OF = new Map(DEFAULTS);
// The page's own entries and the values each may take; the rest are the
// game's to judge.
const CHOICES = { 'touch-side': ['left', 'right'], 'touch-size': ['100', '125', '150'],
                  'text-size': ['auto', '1', '1.5', '2'], captions: ['auto', 'on', 'off'] };
const VOLUMES = ['0', '10', '20', '30', '40', '50', '60', '70', '80', '90', '100'];
CHOICES.music = CHOICES.effects = VOLUMES;

// The game's seven keys, as the text names them, with their words.
const GAME_KEYS = [['up', T.walkUp], ['down', T.walkDown], ['left', T.walkLeft], ['right', T.walkRight],
                   ['enter', T.actEnter], ['space', T.actSpace], ['esc', T.menuEsc]];
// The keyboard's keys by where they sit (KeyboardEvent.code), as the game
// reads them in the browser, with their names in the text (the game's
// KeyNames()). A key not here plays nothing.
const KEY_NAMES = {
  ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Enter: 'Enter', Space: 'Space',
  Escape: 'Esc', Tab: 'Tab', Backspace: 'Backspace', Insert: 'Insert', Delete: 'Delete', Home: 'Home',
  End: 'End', PageUp: 'PageUp', PageDown: 'PageDown', ShiftLeft: 'LeftShift', ShiftRight: 'RightShift',
  ControlLeft: 'LeftCtrl', ControlRight: 'RightCtrl', Minus: 'Minus', Equal: 'Equals',
  BracketLeft: 'LeftBracket', BracketRight: 'RightBracket', Backslash: 'Backslash', Semicolon: 'Semicolon',
  Quote: 'Apostrophe', Backquote: 'Grave', Comma: 'Comma', Period: 'Period', Slash: 'Slash',
  NumpadEnter: 'KeypadEnter', NumpadAdd: 'KeypadPlus', NumpadSubtract: 'KeypadMinus',
};
for (const c of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') KEY_NAMES[`Key${c}`] = c;
for (let d = 0; d < 10; d++) {
  KEY_NAMES[`Digit${d}`] = String(d);
  KEY_NAMES[`Numpad${d}`] = `Keypad${d}`;
}
const KEY_CODES = Object.fromEntries(Object.entries(KEY_NAMES).map(([code, name]) => [name, code]));
// The pad's buttons by where they sit, as the browser's standard mapping
// numbers them, with their names in the text (PadButtonNames()) and their
// words. The triggers, the D-pad (which always walks) and the middle button
// are none of them, nor Back (the desktop's settings are its), which stops
// the wait for a button as Esc does for a key.
const PAD_BUTTONS = [[0, 'south', T.padSouth], [1, 'east', T.padEast], [2, 'west', T.padWest],
                     [3, 'north', T.padNorth], [4, 'leftshoulder', T.padLeftShoulder],
                     [5, 'rightshoulder', T.padRightShoulder], [9, 'start', T.padStart],
                     [10, 'leftstick', T.padLeftStick], [11, 'rightstick', T.padRightStick]];
const PAD_BACK = 8;
const PAD_ACTIONS = [['act', T.padAct], ['pause', T.padPause]];
const padWords = Object.fromEntries(PAD_BUTTONS.map(([, name, words]) => [name, words]));

// Whether sets of keys (or of pad buttons) break the rules: each has one
// or two known names, and no name is in two.
function breakRules(sets, known) {
  const seen = new Set();
  for (const names of sets) {
    if (names.length < 1 || names.length > 2) return true;
    for (const name of names) {
      if (!known.includes(name) || seen.has(name)) return true;
      seen.add(name);
    }
  }
  return false;
}
const words = (value) => value.split(' ').filter((w) => w !== '');
const keyEntries = GAME_KEYS.map(([key]) => `key.${key}`);
const padEntries = PAD_ACTIONS.map(([action]) => `pad.${action}`);
const KEYS_KNOWN = Object.values(KEY_NAMES), PADS_KNOWN = PAD_BUTTONS.map(([, name]) => name);
// The names the page can set, which must be the game's own.
export const settableNames = { keys: KEYS_KNOWN, pad: PADS_KNOWN };
// Whether the keys' or the pad's entries in `entries` break the rules, as
// they would be with `changed` in place.
function breakRulesIn(entries, names, known, changed = {}) {
  return breakRules(names.map((n) => words(n in changed ? changed[n] : entries.get(n))), known);
}

let storageFails = false;  // reading or writing threw: the settings last for the visit
let noteOwed = false;      // the panel has yet to say so

// The settings as entry -> value: a stored text's entries where it has
// them and they are well formed, the defaults for the rest.
function read(text) {
  const entries = new Map(DEFAULT_OF);
  const lines = typeof text === 'string' ? text.split('\n') : [];
  if (lines[0] !== HEADING) return entries;
  for (const line of lines.slice(1)) {
    const equals = line.indexOf('=');
    if (equals < 0) continue;
    const name = line.slice(0, equals), value = line.slice(equals + 1);
    if (!entries.has(name) || (CHOICES[name] && !CHOICES[name].includes(value))) continue;
    entries.set(name, value);
  }
  // Keys or pad buttons that break the rules go back to their defaults
  // together, the rest holding: the game would refuse the whole text.
  for (const [names, known] of [[keyEntries, KEYS_KNOWN], [padEntries, PADS_KNOWN]]) {
    if (breakRulesIn(entries, names, known)) for (const n of names) entries.set(n, DEFAULT_OF.get(n));
  }
  return entries;
}

function load() {
  try {
    return read(localStorage.getItem(KEY));
  } catch (e) {
    cannotKeep(e);
    return read(null);
  }
}

const settings = load();
settings.set('language', language.lang);
const listeners = [];

// The settings text as the game's file holds it.
export function settingsText() {
  return `${HEADING}\n${[...settings].map(([name, value]) => `${name}=${value}\n`).join('')}`;
}

// Where the touch controls go and how large they are (1, 1.25 or 1.5).
export function touchSide() { return settings.get('touch-side'); }
export function touchScale() { return Number(settings.get('touch-size')) / 100; }

// The key (KeyboardEvent.code) the touch controls send for a game key
// ('up', 'enter', 'esc'): its first, so that they play whatever the player
// has set.
export function keyCodeFor(gameKey) { return KEY_CODES[words(settings.get(`key.${gameKey}`))[0]]; }
// Whether a key (KeyboardEvent.code) plays a game key the player has given
// it, beyond the game's own seven: the browser's own use of it (Tab moving
// the focus, a slash finding in the page) is not for the player then.
const OWN_KEYS = new Set(keyEntries.map((entry) => DEFAULT_OF.get(entry)));
export function playsAddedKey(code) {
  const name = KEY_NAMES[code];
  return !!name && !OWN_KEYS.has(name) && keyEntries.some((entry) => words(settings.get(entry)).includes(name));
}

// The chase's captions: "?captions=on" or "off" in the address asks for
// them for this visit, over the settings' choice, until the player chooses
// in the panel or with the page's switch. The game asks the page
// (Module.firstbellCaptions) before its settings: 'auto' leaves the
// choice to them.
let captionsAsked = new URLSearchParams(location.search).get('captions');
if (captionsAsked !== 'on' && captionsAsked !== 'off') captionsAsked = null;
export function pageCaptions() { return captionsAsked || 'auto'; }
// What holds: 'auto', 'on' or 'off'.
export function captions() { return captionsAsked || settings.get('captions'); }
export function chooseCaptions(value) {
  const asked = captionsAsked;
  captionsAsked = null;
  if (!change('captions', value) && asked) changed();
}

// Called after every change, once it is in force.
export function onSettingsChange(listener) { listeners.push(listener); }

function cannotKeep(e) {
  console.warn('firstbell: the settings cannot be kept:', e && e.message ? e.message : e);
  if (storageFails) return;
  storageFails = true;
  noteOwed = true;
  const open = document.getElementById('settings');
  if (open && open.open) sayCannotKeep();
}

// True when the value is new.
function change(name, value) {
  if (settings.get(name) === value) return false;
  settings.set(name, value);
  if (!storageFails) {
    try {
      localStorage.setItem(KEY, settingsText());
    } catch (e) {
      cannotKeep(e);
    }
  }
  changed();
  return true;
}
function changed() {
  showChoices();
  handToTheGame();
  for (const listener of listeners) listener();
}

// The game takes the text anew before its next pump (library.js).
function handToTheGame() {
  if (window.Module) window.Module.settingsText = settingsText();
}

// --- the panel ---------------------------------------------------------------------
const GEAR = '<svg viewBox="0 0 24 24" width="20" height="20" fill="none" stroke="currentColor" ' +
  'stroke-width="2" aria-hidden="true"><circle cx="12" cy="12" r="3"/><path d="M12 2v3M12 19v3M2 12h3M19 ' +
  '12h3M4.9 4.9l2.1 2.1M17 17l2.1 2.1M4.9 19.1L7 17M17 7l2.1-2.1"/><circle cx="12" cy="12" r="7"/></svg>';

const button = document.createElement('button');
button.id = 'settingsButton';
button.type = 'button';
button.title = T.settings;
button.setAttribute('aria-label', T.settings);
button.setAttribute('aria-haspopup', 'dialog');
button.innerHTML = GEAR;

const panel = document.createElement('dialog');
panel.id = 'settings';
panel.setAttribute('aria-labelledby', 'settingsTitle');

function element(tag, props = {}, ...children) {
  const el = Object.assign(document.createElement(tag), props);
  el.append(...children);
  return el;
}
// A row of choices, one of which holds: radio buttons, which arrow keys and
// touches both work.
function choiceRow(name, legend, choices, choose) {
  const set = element('fieldset', { className: 'row' }, element('legend', { textContent: legend }));
  for (const [value, shown, lang] of choices) {
    const input = element('input', { type: 'radio', name: `settings-${name}`, value });
    input.addEventListener('change', () => { if (input.checked) choose(value); });
    const label = element('label', {}, input, element('span', { textContent: shown }));
    if (lang) label.lang = lang;
    set.append(label);
  }
  return set;
}

const note = element('p', { id: 'settingsNote', textContent: T.cannotKeepSettings, hidden: true });
note.setAttribute('role', 'status');
const done = element('p', { id: 'settingsDone', textContent: '' });
done.setAttribute('role', 'status');
const defaults = element('button', { type: 'button', id: 'settingsDefaults', textContent: T.defaults });
const close = element('button', { type: 'button', id: 'settingsClose', textContent: T.close });

// --- keys and pad buttons ------------------------------------------------------------
// A row of one game key's keys (or one of the pad's actions' buttons): a
// slot for each, and one more while there is room. A slot chosen waits for
// the next key (or button) and takes it; Esc, or the slot again, stops the
// wait. The × beside a slot takes it away, but never a game key's last.
// A line under the row says what the panel waits for, or why it refused.
const said = element('p', { id: 'settingsSaid', className: 'said' });
said.setAttribute('role', 'status');
let waiting = null;  // { entry, slot, pad }: the slot waiting for a key or a button

function slotsRow(entry, legend, pad) {
  const set = element('fieldset', { className: 'row slots' }, element('legend', { textContent: legend }),
                      element('span', { className: 'slotbox' }));
  set.dataset.entry = entry;
  set.dataset.legend = legend;
  set.dataset.pad = pad ? '1' : '';
  return set;
}
// The slots of a row as its entry now has them.
function showSlots(set) {
  const entry = set.dataset.entry, pad = !!set.dataset.pad;
  const names = words(settings.get(entry));
  const focused = set.contains(document.activeElement) ? document.activeElement.dataset.focus : null;
  const box = set.querySelector('.slotbox');
  box.replaceChildren();
  for (let slot = 0; slot < Math.min(names.length + 1, 2); slot++) {
    const name = names[slot];
    const waits = waiting && waiting.entry === entry && waiting.slot === slot;
    const shown = waits ? '…' : name === undefined ? '+' : pad ? padWords[name] : name;
    const b = element('button', { type: 'button', className: 'slot', textContent: shown });
    b.dataset.slot = slot;
    b.dataset.focus = `slot${slot}`;
    b.dataset.name = name || '';
    b.setAttribute('aria-label', `${set.dataset.legend}: ${name === undefined ? T.addKey : shown}`);
    b.setAttribute('aria-pressed', String(!!waits));
    b.addEventListener('click', () => (waits ? stopWaiting() : wait(entry, slot, pad)));
    box.append(b);
    if (name === undefined) continue;
    const take = element('button', { type: 'button', className: 'take', textContent: '×' });
    take.dataset.focus = `take${slot}`;
    take.setAttribute('aria-label', `${T.takeAway}: ${pad ? padWords[name] : name}`);
    take.addEventListener('click', () => takeAway(entry, slot, pad));
    box.append(take);
  }
  if (focused) {
    const again = set.querySelector(`[data-focus="${focused}"]`) || set.querySelector('.slot');
    again.focus({ preventScroll: true });
  }
}
function say(set, words) {
  said.textContent = words;
  if (set) set.append(said);
}

// The row's entry with `name` in the slot, where the rules allow it.
function put(entry, slot, name, pad) {
  const names = words(settings.get(entry));
  names[slot] = name;
  const value = names.join(' ');
  const set = rowOf(entry);
  if (breakRulesIn(settings, pad ? padEntries : keyEntries, pad ? PADS_KNOWN : KEYS_KNOWN, { [entry]: value })) {
    stopWaiting();
    say(set, pad ? T.buttonInUse : T.inUse);
    return;
  }
  waiting = null;
  say(set, '');
  if (!change(entry, value)) showSlots(set);
}
function takeAway(entry, slot, pad) {
  stopWaiting();
  const names = words(settings.get(entry));
  const set = rowOf(entry);
  if (names.length <= 1) {
    say(set, T.lastOne);
    return;
  }
  names.splice(slot, 1);
  say(set, '');
  change(entry, names.join(' '));
  (set.querySelector('.slot') || set).focus({ preventScroll: true });
}
const rowOf = (entry) => panel.querySelector(`fieldset[data-entry="${entry}"]`);

function wait(entry, slot, pad) {
  stopWaiting();
  waiting = { entry, slot, pad, buttons: null };
  const set = rowOf(entry);
  showSlots(set);
  say(set, pad ? T.pressButton : T.pressKey);
  if (pad) watchPads();
}
function stopWaiting() {
  if (!waiting) return;
  const set = rowOf(waiting.entry);
  waiting = null;
  showSlots(set);
  say(set, '');
}

// The key a waiting row takes: the next one pressed in the panel.
panel.addEventListener('keydown', (e) => {
  if (!waiting) return;
  // Esc stops the wait, not the panel; Tab and the rest are keys to take.
  e.preventDefault();
  e.stopPropagation();
  if (e.repeat) return;
  if (e.code === 'Escape') {
    stopWaiting();
    return;
  }
  if (waiting.pad) return;
  const name = KEY_NAMES[e.code];
  if (!name) say(rowOf(waiting.entry), T.cannotUseKey);
  else put(waiting.entry, waiting.slot, name, false);
}, { capture: true });
// The browser closes the panel at Esc by itself unless told not to.
panel.addEventListener('cancel', (e) => { if (waiting) e.preventDefault(); });

// The button a waiting pad row takes: the next one pressed on any pad the
// browser shows, looked at every frame; one held as the wait began counts
// once it has been let go and pressed again.
function watchPads() {
  const pressed = () => {
    const down = new Set();
    for (const p of (navigator.getGamepads ? navigator.getGamepads() : [])) {
      if (!p || p.mapping !== 'standard') continue;
      p.buttons.forEach((b, i) => { if (b.pressed) down.add(`${p.index}:${i}`); });
    }
    return down;
  };
  let before = pressed();
  const look = () => {
    if (!waiting || !waiting.pad || !panel.open) return;
    const now = pressed();
    for (const id of now) {
      if (before.has(id)) continue;
      const index = Number(id.split(':')[1]);
      const button = PAD_BUTTONS.find(([i]) => i === index);
      if (index === PAD_BACK) stopWaiting();
      else if (!button) say(rowOf(waiting.entry), T.cannotUseButton);
      else put(waiting.entry, waiting.slot, button[1], true);
      if (!waiting) return;
    }
    before = now;
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// W/A/S/D for walking too, each as its game key's second key, where it is
// free and the game key has room (the game's AddWasd).
function addWasd(set) {
  stopWaiting();
  let any = false;
  for (const [key, name] of [['up', 'W'], ['left', 'A'], ['down', 'S'], ['right', 'D']]) {
    const entry = `key.${key}`, names = words(settings.get(entry));
    if (names.includes(name) || names.length >= 2) continue;
    const value = [...names, name].join(' ');
    if (breakRulesIn(settings, keyEntries, KEYS_KNOWN, { [entry]: value })) continue;
    change(entry, value);
    any = true;
  }
  say(set, any ? '' : T.wasdInUse);
}

const wasd = element('button', { type: 'button', id: 'settingsWasd', textContent: T.wasd });
const wasdRow = element('div', { className: 'row' }, wasd);
wasd.addEventListener('click', () => addWasd(wasdRow));

// Where a touch screen has no keyboard the keys are of no use: the keys and
// the pad's buttons fold away there, a touch from open.
const keysShown = window.matchMedia('(any-pointer: fine)').matches;
const keys = element('details', { className: 'keys', open: keysShown },
  element('summary', { textContent: T.keysAndPad }),
  element('div', { className: 'rows' },
    ...GAME_KEYS.map(([key, legend]) => slotsRow(`key.${key}`, legend, false)),
    wasdRow,
    ...PAD_ACTIONS.map(([action, legend]) => slotsRow(`pad.${action}`, legend, true))));
keys.addEventListener('toggle', () => { if (!keys.open) stopWaiting(); });

panel.append(
  element('h2', { id: 'settingsTitle', textContent: T.settings }),
  note,
  element('div', { className: 'rows' },
    volumeRow('music', T.musicVolume),
    choiceRow('touch-side', T.padSide, [['left', T.left], ['right', T.right]], (v) => change('touch-side', v)),
    volumeRow('effects', T.effectsVolume),
    choiceRow('touch-size', T.touchSize, CHOICES['touch-size'].map((v) => [v, `${v} %`]),
              (v) => change('touch-size', v)),
    choiceRow('text-size', T.textSize, [['auto', T.auto], ['1', T.times1], ['1.5', T.times15], ['2', T.times2]],
              (v) => change('text-size', v)),
    choiceRow('captions', T.chaseCaptions, [['auto', T.auto], ['on', T.captionsOn], ['off', T.captionsOff]],
              chooseCaptions),
    // The language as the page's switch chooses it: the game starts again in it.
    choiceRow('language', T.language, [['ja', '日本語', 'ja'], ['en', 'English', 'en']], (code) => {
      const own = document.querySelector(`#lang button[lang="${code}"]`);
      if (own) own.click();
    })),
  keys,
  element('div', { className: 'buttons' }, defaults, close),
  done,
);
// Anything chosen outside the keys' and buttons' rows stops a wait.
panel.addEventListener('pointerdown', (e) => {
  if (waiting && !(e.target.closest && e.target.closest('.slots'))) stopWaiting();
}, { capture: true });

// A volume in tens: a slider that arrow keys and fingers both move.
function volumeRow(name, legend) {
  const input = element('input', { type: 'range', min: 0, max: 100, step: 10, name: `settings-${name}` });
  const shown = element('output', {});
  input.setAttribute('aria-label', legend);
  input.addEventListener('input', () => change(name, String(input.value)));
  const row = element('div', { className: 'row' }, element('span', { className: 'legend', textContent: legend }),
                      input, shown);
  return row;
}

function showChoices() {
  for (const input of panel.querySelectorAll('input[type="radio"]')) {
    const name = input.name.replace(/^settings-/, '');
    input.checked = (name === 'captions' ? captions() : settings.get(name)) === input.value;
  }
  for (const input of panel.querySelectorAll('input[type="range"]')) {
    const name = input.name.replace(/^settings-/, '');
    input.value = settings.get(name);
    input.nextElementSibling.textContent = `${settings.get(name)} %`;
  }
  for (const set of panel.querySelectorAll('fieldset.slots')) showSlots(set);
}

function sayCannotKeep() {
  note.hidden = false;
  noteOwed = false;
}

// The game holds as when the window loses focus: SDL takes the window's
// blur and focus as the game's, and the game stands still, its sound
// paused, until the focus comes back.
function holdTheGame() { window.dispatchEvent(new FocusEvent('blur')); }
function releaseTheGame() {
  if (document.hasFocus()) window.dispatchEvent(new FocusEvent('focus'));
}
// The window's own focus, come back while the panel is open (from another
// tab or window), would let the game go on under it.
window.addEventListener('focus', (e) => {
  if (e.isTrusted && panel.open) holdTheGame();
});

export function openSettings() {
  if (panel.open) return;
  showChoices();
  note.hidden = true;
  if (noteOwed) sayCannotKeep();
  done.textContent = '';
  say(null, '');
  panel.showModal();
  holdTheGame();
}
function closeSettings() {
  if (panel.open) panel.close();
}
panel.addEventListener('close', () => {
  stopWaiting();
  releaseTheGame();
  button.focus({ preventScroll: true });
});
// The first frame of a game started while the panel is open.
export function holdIfSettingsOpen() {
  if (panel.open) holdTheGame();
}

button.addEventListener('click', openSettings);
close.addEventListener('click', closeSettings);
defaults.addEventListener('click', () => {
  stopWaiting();
  say(null, '');
  for (const [name, value] of DEFAULTS) {
    if (name === 'captions') chooseCaptions(value);
    else if (name !== 'language') change(name, value);
  }
  done.textContent = T.backToDefaults;
});
// A tap outside the panel closes it.
panel.addEventListener('click', (e) => {
  const r = panel.getBoundingClientRect();
  if (e.target === panel && (e.clientX < r.left || e.clientX > r.right || e.clientY < r.top || e.clientY > r.bottom)) {
    closeSettings();
  }
});
// The panel's keys and touches are its own: the game hears none of them
// (Esc closes the panel by itself).
for (const type of ['keydown', 'keyup', 'keypress']) panel.addEventListener(type, (e) => e.stopPropagation());

$('stage').append(button);
document.body.append(panel);
