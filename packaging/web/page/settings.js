// The player's settings beside the game: a gear in the page's strip opens a
// panel outside the picture, and the game holds while it is open, as it
// does when the window loses focus. The settings are kept in the browser's
// storage as the very text the desktop keeps in its settings file
// (src/kit/settings.cpp), so that the game can read them as they are;
// where storage fails they hold for the visit, and the panel says so once.
// The language is chosen as the page's switch chooses it (lang.js): the
// game starts again in it, and a game in progress is kept as a lost page's
// is (keep.js).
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
// The page's own entries and the values each may take; the rest are the
// game's to judge.
const CHOICES = { 'touch-side': ['left', 'right'], 'touch-size': ['100', '125', '150'],
                  'text-size': ['auto', '1', '1.5', '2'] };
const VOLUMES = ['0', '10', '20', '30', '40', '50', '60', '70', '80', '90', '100'];
CHOICES.music = CHOICES.effects = VOLUMES;

let storageFails = false;  // reading or writing threw: the settings last for the visit
let noteOwed = false;      // the panel has yet to say so

// The settings as entry -> value: a stored text's entries where it has
// them and they are well formed, the defaults for the rest.
function read(text) {
  const entries = new Map(DEFAULTS);
  const lines = typeof text === 'string' ? text.split('\n') : [];
  if (lines[0] !== HEADING) return entries;
  for (const line of lines.slice(1)) {
    const equals = line.indexOf('=');
    if (equals < 0) continue;
    const name = line.slice(0, equals), value = line.slice(equals + 1);
    if (!entries.has(name) || (CHOICES[name] && !CHOICES[name].includes(value))) continue;
    entries.set(name, value);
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

function change(name, value) {
  if (settings.get(name) === value) return;
  settings.set(name, value);
  if (!storageFails) {
    try {
      localStorage.setItem(KEY, settingsText());
    } catch (e) {
      cannotKeep(e);
    }
  }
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
  for (const [value, words, lang] of choices) {
    const input = element('input', { type: 'radio', name: `settings-${name}`, value });
    input.addEventListener('change', () => { if (input.checked) choose(value); });
    const label = element('label', {}, input, element('span', { textContent: words }));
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
    // The language as the page's switch chooses it: the game starts again in it.
    choiceRow('language', T.language, [['ja', '日本語', 'ja'], ['en', 'English', 'en']], (code) => {
      const own = document.querySelector(`#lang button[lang="${code}"]`);
      if (own) own.click();
    })),
  element('div', { className: 'buttons' }, defaults, close),
  done,
);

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
    input.checked = settings.get(name) === input.value;
  }
  for (const input of panel.querySelectorAll('input[type="range"]')) {
    const name = input.name.replace(/^settings-/, '');
    input.value = settings.get(name);
    input.nextElementSibling.textContent = `${settings.get(name)} %`;
  }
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
  panel.showModal();
  holdTheGame();
}
function closeSettings() {
  if (panel.open) panel.close();
}
panel.addEventListener('close', () => {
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
  for (const [name, value] of DEFAULTS) if (name !== 'language') change(name, value);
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
