// What the browser tests share: Debian's Chromium, headless and quiet, and
// the game's screen size as the game itself has it.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const assets = path.join(root, 'assets');

// kit::ScreenWidth and kit::ScreenHeight, read from src/kit/kit.h as
// tools/school.py reads them: the picture's own pixels.
const kit = fs.readFileSync(path.join(root, 'src/kit/kit.h'), 'utf8');
const constant = (name) => {
  const m = new RegExp(`inline constexpr int ${name} = (\\d+);`).exec(kit);
  if (!m) throw new Error(`no ${name} in src/kit/kit.h`);
  return Number(m[1]);
};
export const SCREEN_W = constant('ScreenWidth');
export const SCREEN_H = constant('ScreenHeight');

// Chromium without what would reach out to the network on its own; `gpu`:
// how it draws (no graphics processor unless asked).
export function launchChromium(gpu = ['--disable-gpu']) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', ...gpu, '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// Where a file of the game's data is in the pieces its part comes in
// (firstbell-files.json, tools/web/pack_data.py): the piece that holds its
// byte `into` (a path ending in "/": the first file under it), and where
// that byte is in the piece.
export function pieceOf(part, path, into = 0) {
  let at = 0;
  for (const f of part.files) {
    if (f.path === path || (path.endsWith('/') && f.path.startsWith(path))) {
      at += into;
      for (const piece of part.pieces) {
        if (at < piece.size) return { name: piece.name, at, file: f };
        at -= piece.size;
      }
    }
    at += f.size;
  }
  throw new Error(`no ${path} in ${part.name}`);
}
