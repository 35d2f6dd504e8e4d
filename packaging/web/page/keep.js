// A game kept across a page the browser throws away. Phones discard hidden
// tabs and load them again when the player comes back: what the game hands
// over (Module.onGameKept: where it stands and the pause menu's snapshot)
// goes to the browser's storage, IndexedDB, when the page is hidden, and the
// next start within a week gets it back (Module.keptGame) and goes on from
// there, paused. Quitting from the title forgets it (Module.onGameForget).
// Where storage fails, the game plays as ever and the page says once that
// a game in progress cannot be kept.
import { T } from './common.js';

const DATABASE = 'firstbell';
const STORE = 'kept';
const KEY = 'game';
const WEEK_MS = 7 * 24 * 60 * 60 * 1000;
// What the game hands over: playing, then ten values, then ten more.
const WORDS = 21;

let latest = null;     // what the game last handed over
let written = null;    // the same, as storage last took it (JSON)
let database = null;   // a promise of the open database
let failedOnce = false;

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function open() {
  if (!window.indexedDB) return Promise.reject(new Error('no IndexedDB'));
  if (!database) {
    database = new Promise((resolve, reject) => {
      const r = indexedDB.open(DATABASE, 1);
      r.onupgradeneeded = () => r.result.createObjectStore(STORE);
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new Error('storage blocked'));
    });
    database.catch(() => { database = null; });
  }
  return database;
}

async function store(mode, work) {
  const db = await open();
  const tx = db.transaction(STORE, mode);
  const result = await request(work(tx.objectStore(STORE)));
  await new Promise((resolve, reject) => {
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error || new Error('storage aborted'));
  });
  return result;
}

// Says once, for a few seconds at the top of the page, that a game in
// progress cannot be kept here.
function cannotKeep(e) {
  console.warn('firstbell: a game in progress cannot be kept:', e && e.message ? e.message : e);
  if (failedOnce) return;
  failedOnce = true;
  const note = document.createElement('div');
  note.id = 'keepNote';
  note.setAttribute('role', 'status');
  note.textContent = T.cannotKeep;
  Object.assign(note.style, {
    position: 'fixed', top: 'calc(env(safe-area-inset-top, 0px) + 8px)', left: '50%',
    transform: 'translateX(-50%)', maxWidth: '90vw', padding: '6px 12px', borderRadius: '6px',
    background: 'rgba(0, 0, 0, 0.8)', color: '#eee', font: '14px sans-serif', zIndex: 20,
    pointerEvents: 'none',
  });
  document.body.appendChild(note);
  setTimeout(() => note.remove(), 8000);
}

function wellFormed(words) {
  return Array.isArray(words) && words.length === WORDS &&
    words.every((v) => Number.isInteger(v) && v >= -2147483648 && v <= 2147483647);
}

// What an earlier start kept, if it is recent and whole; null otherwise.
// Never fails: a page without storage starts as it always did.
export async function loadKept() {
  try {
    const kept = await store('readonly', (s) => s.get(KEY));
    if (!kept || !wellFormed(kept.words) || !(Date.now() - kept.time < WEEK_MS)) return null;
    written = JSON.stringify(kept.words);
    return kept.words;
  } catch (e) {
    cannotKeep(e);
    return null;
  }
}

function save() {
  if (!latest || failedOnce) return;
  const json = JSON.stringify(latest);
  if (json === written) return;
  const words = latest;
  store('readwrite', (s) => s.put({ words, time: Date.now() }, KEY)).then(() => {
    written = json;
  }, cannotKeep);
  // Kept for good where the browser grants it, not evicted to make room.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
}

function forget() {
  latest = null;
  written = null;
  if (failedOnce) return;
  store('readwrite', (s) => s.delete(KEY)).catch(cannotKeep);
}

// The game's hooks (src/kit/sdl/browser/library.js).
export const keepHooks = {
  onGameKept(words) {
    if (wellFormed(words)) latest = words;
  },
  onGameForget: forget,
};

// Hidden is the last moment a page is sure to see: a phone may discard it
// from there without another word.
document.addEventListener('visibilitychange', () => {
  if (document.hidden) save();
});
window.addEventListener('pagehide', save);
