// The page as an app of its own: the whole game kept for play without a
// network (sw.js), a new version taken at the next start, and the phone
// kept sideways in full screen.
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

// The worker (sw.js) answers this page from the version it started with for
// as long as it lives, whatever new version comes down meanwhile; told that
// the page has started, it lets go of the versions no page uses any more
// (the page this one replaced is gone by now).
export function tellTheWorker() {
  if (workers && workers.controller) workers.controller.postMessage('started');
}

// Once all the game's data has come down it is kept for the next start
// (which also has the browser look for a new version of the site).
export function keepTheGame() {
  if (!workers) return;
  workers.register(`sw.js?lang=${encodeURIComponent(language.lang)}`).catch((e) => {
    console.warn('firstbell: the game cannot be kept for play without a network:', e && e.message);
  });
}
