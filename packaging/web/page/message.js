// The message window's text again, large, below the picture of a phone held
// upright: there the picture is too small for its own text to be read. The
// game tells the page each change (Module.onGameMessage,
// src/kit/sdl/browser/library.js); the page shows it only upright
// (index.html's style, layout.js places it).
import { $ } from './common.js';

// The game's own face, read from the game's files: a message shows only
// once its font has come.
const FONT = 'font/fbgothic.otf';
let face = null;
function useTheGamesFont() {
  if (face) return;
  try {
    const bytes = window.Module.FS.readFile(FONT);
    face = new FontFace('FirstbellGothic', bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    face.load().then(() => document.fonts.add(face), () => {});
  } catch (e) {
    face = null;  // not there yet: the page's own face meanwhile
  }
}

export function showMessage(text) {
  const box = $('message');
  box.textContent = text || '';
  box.hidden = !text;
  if (text) useTheGamesFont();
}
