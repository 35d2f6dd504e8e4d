// The loading cue: a small turning ring in the picture's upper right corner
// while the game waits for a file of its data that has not come down yet
// (after OK on the title, the classroom and the font; later a room's
// picture or a piece of music on a slow line). The game asks the page for
// such a file (Module.firstbellFile) and holds, its last frame on screen,
// until it is there: the cue shows once no frame has come for a moment
// while a file asked for is still on its way.
import { $, T, game } from './common.js';

const QUIET_MS = 300;  // shorter holds pass unmarked

const cue = document.createElement('div');
cue.id = 'cue';
cue.hidden = true;
cue.setAttribute('role', 'status');
cue.setAttribute('aria-label', T.loading);
$('stage').appendChild(cue);

const awaited = new Set();
let lastFrame = performance.now();

// A file the game asks for: `promise` settles once it is there.
export function watchFile(path, arrived, promise) {
  if (arrived) return promise;
  awaited.add(path);
  promise.then(() => {
    awaited.delete(path);
    updateCue();
  }, () => {});
  return promise;
}

// Each of the game's frames.
export function cueFrame() {
  lastFrame = performance.now();
  updateCue();
}

function updateCue() {
  const picture = $('canvas');
  const waiting = awaited.size > 0 && performance.now() - lastFrame >= QUIET_MS && !document.hidden &&
                  !game.ended && !!picture;
  if (waiting) {
    const r = picture.getBoundingClientRect();
    const size = Math.max(18, Math.min(36, r.height * 0.06));
    Object.assign(cue.style, { width: `${size}px`, height: `${size}px`,
                               left: `${r.right - size * 1.8}px`, top: `${r.top + size * 0.8}px` });
  }
  if (cue.hidden !== waiting) return;
  cue.hidden = !waiting;
}
setInterval(updateCue, 100);
