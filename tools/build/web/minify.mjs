// Makes the browser build's page and game code small for the site, with
// terser and clean-css (Debian's node-terser and node-clean-css), while the
// sources stay as they are written:
//
//   node minify.mjs SRC OUT FILE...          each SRC/FILE to OUT/FILE: the page's
//                                            modules (import/export), scripts, and
//                                            HTML (its inline scripts and styles,
//                                            without its comments and indents)
//   node minify.mjs --template SRC_FILE OUT_FILE
//                                            only the local names shortened, so that
//                                            a placeholder's string and its uses stay
//                                            as they are (the service worker's)
//   node minify.mjs --game FILE              emscripten's loader, in place: its top
//                                            level's names too, but for Module, which
//                                            the page sets and the tests read
//
// Only the names of what is not shared change: a module's exports, the
// globals a script makes, and every property keep theirs.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

// Debian's, found through NODE_PATH (/usr/share/nodejs: src/CMakeLists.txt).
const require = createRequire(import.meta.url);
const terser = require('terser');
const CleanCSS = require('clean-css');

const SCRIPT = { compress: { passes: 2 }, mangle: true };

// The markup as it was, but for its comments and the indents of its lines
// (white space between tags shows as one space either way).
async function minifyHtml(text) {
  const parts = text.split(/(<script>[\s\S]*?<\/script>|<style>[\s\S]*?<\/style>)/);
  for (let i = 0; i < parts.length; i++) {
    const part = parts[i];
    if (part.startsWith('<script>')) {
      const { code } = await terser.minify(part.slice('<script>'.length, -'</script>'.length),
                                           { ecma: 2020, ...SCRIPT });
      parts[i] = `<script>${code}</script>`;
    } else if (part.startsWith('<style>')) {
      const css = new CleanCSS().minify(part.slice('<style>'.length, -'</style>'.length));
      if (css.errors.length) throw new Error(css.errors.join('; '));
      parts[i] = `<style>${css.styles}</style>`;
    } else {
      parts[i] = part.replace(/<!--[\s\S]*?-->/g, '').replace(/\n\s+/g, '\n');
    }
  }
  return parts.join('');
}

function write(to, text) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.writeFileSync(to, text);
}

async function minifyFile(from, to, options) {
  const { code } = await terser.minify(fs.readFileSync(from, 'utf8'), { ecma: 2020, ...options });
  write(to, code + '\n');
}

const [first, ...rest] = process.argv.slice(2);
if (first === '--template' && rest.length === 2) {
  await minifyFile(rest[0], rest[1], { compress: false, mangle: true });
} else if (first === '--game' && rest.length === 1) {
  await minifyFile(rest[0], rest[0], { toplevel: true, compress: { passes: 2 }, mangle: { reserved: ['Module'] } });
} else if (first && !first.startsWith('--') && rest.length >= 2) {
  const [out, ...files] = rest;
  for (const file of files) {
    const from = path.join(first, file), to = path.join(out, file);
    const text = fs.readFileSync(from, 'utf8');
    if (file.endsWith('.html')) write(to, await minifyHtml(text));
    else await minifyFile(from, to, { module: /^\s*(import|export)\b/m.test(text), ...SCRIPT });
  }
} else {
  console.error('usage: minify.mjs SRC OUT FILE... | --template SRC_FILE OUT_FILE | --game FILE');
  process.exit(2);
}
