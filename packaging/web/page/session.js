// The session around the game: what fails and how the page says so, the
// sound (held while the tab is hidden, the note until the browser lets it
// start), the screen kept awake while the game plays, and full screen.
import { $, T, game } from './common.js';
import { showControls } from './controls.js';
import { fullScreenElement, fullScreenWorks, layout } from './layout.js';
import { DownloadError } from './loading.js';

const stage = $('stage');

// --- failures ----------------------------------------------------------------
// Whatever fails shows the failure cover with the reload button; the game
// stops there.
export function fail(text) {
  if (game.ended) return;
  game.ended = true;
  $('loading').hidden = true;
  $('failure').textContent = text || T.failed;
  $('failed').hidden = false;
  showControls(false);
  keepAwake();
  updateSoundNote();
  if (context && context.state === 'running') context.suspend().catch(() => {});
}
// A promise that failed, or a failure caught: the words that say why.
export function failed(e) {
  console.warn('firstbell:', e && e.message ? e.message : e);
  fail(e instanceof DownloadError ? e.words : e instanceof WebAssembly.CompileError ? T.damaged : T.failed);
}
window.addEventListener('error', (e) => {
  console.warn('firstbell:', e.message);
  fail(game.started ? T.stopped : T.failed);
});
window.addEventListener('unhandledrejection', (e) => {
  console.warn('firstbell:', e.reason);
  fail(game.started ? T.stopped : T.failed);
});

// --- sound -------------------------------------------------------------------
// The sound's AudioContext, as the game makes it: the page sees each one
// made on it, through the browser's own constructor.
let context = null;
for (const name of ['AudioContext', 'webkitAudioContext']) {
  const Base = window[name];
  if (typeof Base !== 'function') continue;
  window[name] = class extends Base {
    constructor(...args) {
      super(...args);
      context = this;
      this.addEventListener('statechange', updateSoundNote);
    }
  };
}

let gesture = false;   // a key or a touch: the browser lets sound play from now on

// The note shows from the first frame until sound has started.
export function updateSoundNote() {
  const hidden = !game.started || game.ended || gesture || !context || context.state === 'running';
  if ($('sound').hidden !== hidden) {
    $('sound').hidden = hidden;
    layout();
  }
}

function resumeSound() {
  if (context && context.state === 'suspended' && gesture && !document.hidden && !game.ended) {
    context.resume().then(updateSoundNote, () => {});
  }
  updateSoundNote();
}

// iOS lets sound start only at the end of a touch; others at its start.
for (const type of ['keydown', 'mousedown', 'pointerdown', 'touchstart', 'touchend', 'pointerup', 'click']) {
  window.addEventListener(type, () => {
    gesture = true;
    resumeSound();
  }, { capture: true });
}

// --- the screen stays awake while the game plays -------------------------------
let wakeLock = null, wakeWanted = false;
export function keepAwake() {
  const want = game.started && !game.ended && !document.hidden && document.hasFocus();
  if (want === wakeWanted) return;
  wakeWanted = want;
  if (want && navigator.wakeLock) {
    navigator.wakeLock.request('screen').then((lock) => {
      if (!wakeWanted) {
        lock.release().catch(() => {});
        return;
      }
      wakeLock = lock;
      lock.addEventListener('release', () => {
        if (wakeLock === lock) wakeLock = null;
        wakeWanted = false;  // asked for again when the game next plays
      });
    }, () => {});
  } else if (!want && wakeLock) {
    const lock = wakeLock;
    wakeLock = null;
    lock.release().catch(() => {});
  }
}
window.addEventListener('focus', keepAwake);
window.addEventListener('blur', keepAwake);

// A hidden tab holds the game (the browser has no frames for it) and its
// sound. Losing focus holds both in the game itself.
document.addEventListener('visibilitychange', () => {
  keepAwake();
  if (!context) return;
  if (document.hidden) {
    if (context.state === 'running') context.suspend().catch(() => {});
  } else {
    resumeSound();
  }
});

// --- full screen -------------------------------------------------------------------
export function toggleFullScreen() {
  if (!fullScreenWorks) return;
  if (fullScreenElement()) {
    const left = (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    if (left && left.catch) left.catch(() => {});
  } else {
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    const asked = request.call(stage);
    if (asked && asked.catch) asked.catch(() => {});
  }
}
$('fullscreen').addEventListener('click', (e) => {
  toggleFullScreen();
  e.currentTarget.blur();  // Enter and Space are the game's
});
