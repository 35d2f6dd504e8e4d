// The page as an app of its own: the whole game kept for play without a
// network (sw.js), a new version taken only as the page starts, and the
// phone kept sideways in full screen.
import { language } from './common.js';

// Full screen keeps the phone sideways where the browser allows it (most
// allow it only in full screen; others refuse, and it turns freely).
for (const type of ['fullscreenchange', 'webkitfullscreenchange']) {
  document.addEventListener(type, () => {
    const orientation = screen.orientation;
    if (!orientation || !orientation.lock) return;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      orientation.lock('landscape').catch(() => {});
    } else if (orientation.unlock) {
      orientation.unlock();
    }
  });
}

const workers = 'serviceWorker' in navigator ? navigator.serviceWorker : null;

// A new version that came down on an earlier visit waits: it takes over
// as the page starts, and the page starts again on it, before the player
// has touched a key (the browser may tell of it only a moment after the
// page has come, once it has looked at the site again). After that it
// waits for the next start: a game in progress is never cut short.
let touched = false;
for (const type of ['keydown', 'pointerdown', 'touchstart']) {
  window.addEventListener(type, () => { touched = true; }, { capture: true, once: true, passive: true });
}
export function takeNewVersion() {
  if (!workers) return;
  let taking = false;
  const take = (worker) => {
    if (taking || touched || !worker || !workers.controller) return;
    taking = true;
    workers.addEventListener('controllerchange', () => location.reload(), { once: true });
    worker.postMessage('take over');
  };
  workers.getRegistration().then((registration) => {
    if (!registration) return;
    take(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') take(worker);
      });
    });
  }).catch(() => {});
}

// Once all the game's data has come down it is kept for the next start
// (which also has the browser look for a new version of the site).
export function keepTheGame() {
  if (!workers) return;
  workers.register(`sw.js?lang=${encodeURIComponent(language.lang)}`).catch((e) => {
    console.warn('firstbell: the game cannot be kept for play without a network:', e && e.message);
  });
}
