// The game's download: the manifest, the WebAssembly (compiled as it comes
// down), emscripten's loader and the data in parts, each file checked; the
// loading bar.
import { $, T, game, language } from './common.js';

// Whether a service worker keeps the game (page/offline.js).
const gameKept = () => 'serviceWorker' in navigator && !!navigator.serviceWorker.controller;

// Every download gives up when no byte has come for a while, and is tried
// once more, going on from where the first try stopped where the server
// allows it: within about 15 s of a fault the page says so.
const STALL_MS = 5000;
const RETRY_MS = 800;
// A download that failed, with the words that tell the player why.
export class DownloadError extends Error {
  constructor(message, words) {
    super(message);
    this.words = words;
  }
}
// Hands the bytes of `name` to sink(chunk) in order, `size` bytes in all
// (null: as many as come).
async function download(name, size, sink, tries = 2) {
  let have = 0;
  for (let attempt = 1; ; attempt++) {
    const abort = new AbortController();
    let timer = setTimeout(() => abort.abort(), STALL_MS);
    const alive = () => {
      clearTimeout(timer);
      timer = setTimeout(() => abort.abort(), STALL_MS);
    };
    try {
      const headers = have > 0 ? { Range: `bytes=${have}-` } : {};
      const response = await fetch(name, { signal: abort.signal, headers, cache: attempt > 1 ? 'no-store' : 'default' });
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      let skip = 0;
      if (have > 0) {
        const range = /^bytes (\d+)-/.exec(response.headers.get('Content-Range') || '');
        if (response.status !== 206 || !range) skip = have;  // whole again: skip what came
        else if (Number(range[1]) !== have) throw new Error(`${name}: wrong range`);
      }
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        alive();
        let chunk = value;
        if (skip > 0) {
          const n = Math.min(skip, chunk.length);
          skip -= n;
          chunk = chunk.subarray(n);
        }
        if (size !== null && have + chunk.length > size) throw new DownloadError(`${name}: longer than ${size} bytes`, T.damaged);
        if (chunk.length) {
          have += chunk.length;
          sink(chunk);
        }
      }
      if (size !== null && have !== size) throw new Error(`${name}: ${have} of ${size} bytes`);
      clearTimeout(timer);
      return;
    } catch (e) {
      clearTimeout(timer);
      if (e instanceof DownloadError) throw e;
      console.warn(`firstbell: ${abort.signal.aborted ? `${name}: stalled` : e.message}`);
      if (attempt >= tries) throw new DownloadError(String(e.message || e), T.network);
      await new Promise((r) => setTimeout(r, RETRY_MS));
    }
  }
}
// The whole file, in one array.
async function downloadWhole(name, size, progress) {
  const bytes = new Uint8Array(size);
  let at = 0;
  await download(name, size, (chunk) => {
    bytes.set(chunk, at);
    at += chunk.length;
    progress(chunk.length);
  });
  return bytes;
}
async function downloadJson(name) {
  const chunks = [];
  let size = 0;
  await download(name, null, (c) => { chunks.push(c); size += c.length; });
  try {
    return JSON.parse(new TextDecoder().decode(concat(chunks, size)));
  } catch (e) {
    throw new DownloadError(`${name}: ${e.message}`, T.damaged);
  }
}
function concat(chunks, size) {
  const all = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) {
    all.set(c, at);
    at += c.length;
  }
  return all;
}

// CRC-32 (as zip and PNG use it), for checking each file of the data.
const crcTable = new Uint32Array(256);
for (let n = 0; n < 256; n++) {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  crcTable[n] = c >>> 0;
}
function crc32(bytes, crc = 0) {
  crc = ~crc;
  for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return ~crc >>> 0;
}

// The data comes in parts, each a file of the game's files one after the
// other, in the order the game needs them (firstbell-files.json, written
// when the game is built: each file's path, size and checksum). The first
// part is what the title needs; the game starts once it is here. The rest
// come after the title's first frame: each file is written into the game's
// file system as soon as it is whole and checked, and a game that needs a
// file sooner waits for it (Module.firstbellFile). Until then the game sees
// its first bytes (enough to say what it is) at its full size.
const files = new Map();   // path -> { size, crc, head, arrived, promise, resolve }
let downloaded = 0, beforeTitle = 1;
function progress(n) {
  downloaded += n;
  if (!game.started) showProgress(downloaded / beforeTitle);
}
// Reads a part: calls put(path, bytes) for each file as soon as it is whole
// and checked.
function readPart(part, put, onBytes) {
  let index = 0, at = 0, crc = 0;
  let current = part.files.length ? new Uint8Array(part.files[0].size) : null;
  const finishEmpty = () => {
    while (index < part.files.length && part.files[index].size === 0) {
      put(part.files[index], new Uint8Array(0));
      index++;
      current = index < part.files.length ? new Uint8Array(part.files[index].size) : null;
    }
  };
  finishEmpty();
  const sink = (chunk) => {
    onBytes(chunk.length);
    while (chunk.length) {
      const file = part.files[index];
      const n = Math.min(chunk.length, file.size - at);
      const piece = chunk.subarray(0, n);
      current.set(piece, at);
      crc = crc32(piece, crc);
      at += n;
      chunk = chunk.subarray(n);
      if (at === file.size) {
        if (crc !== file.crc) throw new DownloadError(`${part.name}: ${file.path} is damaged`, T.damaged);
        put(file, current);
        index++;
        at = 0;
        crc = 0;
        current = index < part.files.length ? new Uint8Array(part.files[index].size) : null;
        finishEmpty();
      }
    }
  };
  // A part may come in pieces, one after the other (pack_data.py).
  return (async () => {
    for (const piece of part.pieces || [part]) await download(piece.name, piece.size, sink);
  })();
}
function writeFile(path, bytes) {
  const FS = window.Module.FS;
  const slash = path.lastIndexOf('/');
  if (slash > 0) FS.mkdirTree(path.slice(0, slash));
  // The file system keeps the array itself: each is made for it alone.
  FS.writeFile(path, bytes, { canOwn: true });
}
function fromBase64(text) {
  const s = atob(text);
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
  return bytes;
}

// About what the phone's line (1.6 Mbps, 150 ms to the server and back)
// brings while a new download waits for its first byte.
const LEAD_BYTES = 32 * 1024;

// The title picture comes once, as the poster (an exact, lossless WebP):
// shown under the canvas as soon as it has come, and handed to the game as
// the PNG it reads, made again from the poster's pixels by the browser's
// own deflate. The zlib stream ends with the checksum of the rows it packed,
// which firstbell-files.json gives: it tells that the browser gave the
// pixels exactly. A browser that puts noise into what a canvas gives back
// (against fingerprinting) does not, and the game then gets the PNG itself,
// as it does where the browser cannot pack or where the game is kept.
async function titlePicture(bytes, picture) {
  const blob = new Blob([bytes], { type: 'image/webp' });
  $('canvas').style.backgroundImage = `url(${URL.createObjectURL(blob)})`;
  // Where the game is kept (page/offline.js), the PNG itself is here too,
  // and quicker to take than to make.
  if (!gameKept() && typeof CompressionStream === 'function') {
    try {
      const packed = await deflate(await pictureRows(blob, picture));
      const trailer = new DataView(packed.buffer, packed.byteOffset + packed.length - 4).getUint32(0);
      if (trailer === picture.adler) return [picture.path, png(packed, picture)];
      console.warn(`firstbell: ${picture.poster}: the browser gave other pixels; taking ${picture.fallback}`);
    } catch (e) {
      console.warn(`firstbell: ${picture.poster}: ${e.message || e}; taking ${picture.fallback}`);
    }
  }
  return [picture.path, await downloadWhole(picture.fallback, picture.fallbackSize, () => {})];
}
// The picture's rows as a PNG's, each its filter byte (none) and its RGB
// bytes.
async function pictureRows(blob, { width, height }) {
  const image = await createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
  if (image.width !== width || image.height !== height) throw new Error(`${image.width}x${image.height}`);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const g = canvas.getContext('2d', { willReadFrequently: true });
  g.drawImage(image, 0, 0);
  image.close();
  const rgba = g.getImageData(0, 0, width, height).data;
  const stride = 1 + width * 3;
  const rows = new Uint8Array(stride * height);
  for (let y = 0, from = 0; y < height; y++) {
    let to = y * stride + 1;
    for (let x = 0; x < width; x++, from += 4, to += 3) {
      rows[to] = rgba[from];
      rows[to + 1] = rgba[from + 1];
      rows[to + 2] = rgba[from + 2];
    }
  }
  return rows;
}
// A zlib stream of `bytes`, packed by the browser.
async function deflate(bytes) {
  const packed = new Response(new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate')));
  return new Uint8Array(await packed.arrayBuffer());
}
// An 8-bit RGB PNG of the rows packed in `zlib`.
function png(zlib, { width, height }) {
  const file = new Uint8Array(8 + (12 + 13) + (12 + zlib.length) + 12);
  const view = new DataView(file.buffer);
  let at = 0;
  const put = (bytes) => {
    file.set(bytes, at);
    at += bytes.length;
  };
  const chunk = (type, data) => {
    view.setUint32(at, data.length);
    const start = at + 4;
    at = start;
    put(Array.from(type, (c) => c.charCodeAt(0)));
    put(data);
    view.setUint32(at, crc32(file.subarray(start, at)));
    at += 4;
  };
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, width);
  new DataView(header.buffer).setUint32(4, height);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB, deflate, the usual filters, no interlace
  put([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  chunk('IHDR', header);
  chunk('IDAT', zlib);
  chunk('IEND', []);
  return file;
}

// Starts the downloads: a promise of { wasm, data, titleFiles, rest } once
// emscripten's loader has come and runs. The manifest and the poster were
// asked for with the page (index.html); the poster comes first, alone on
// the line, and then all the rest at once.
export function startLoading() {
  return (async () => {
    const manifest = await downloadJson('firstbell-files.json');
    // The parts of the game's language (its pictures with their words).
    let parts = manifest.parts.filter((p) => (p.lang || 'ja') === language.lang);
    if (!parts.some((p) => p.title)) parts = manifest.parts.filter((p) => !p.lang);
    const title = parts.find((p) => p.title);
    const rest = parts.filter((p) => !p.title);
    // Without its title or the data after it the game would start and then
    // wait for files that never come.
    if (!title || !rest.length || !manifest.game) {
      throw new DownloadError('firstbell-files.json: parts missing', T.damaged);
    }
    for (const part of rest) {
      for (const f of part.files) {
        const entry = { ...f, arrived: false };
        entry.promise = new Promise((resolve) => { entry.resolve = resolve; });
        files.set(f.path, entry);
      }
    }
    if (!title.picture) throw new DownloadError('firstbell-files.json: no title picture', T.damaged);
    beforeTitle = manifest.game['firstbell.js'] + manifest.game['firstbell.wasm'] + title.size + title.picture.size;
    const titleFiles = [];
    // The rest is asked for as the poster's last bytes come, so that its
    // first bytes follow them with no pause on the line.
    let near;
    const nearlyWhole = new Promise((resolve) => { near = resolve; });
    let posterBytes = 0;
    const poster = downloadWhole(title.picture.poster, title.picture.size, (n) => {
      progress(n);
      posterBytes += n;
      if (title.picture.size - posterBytes <= LEAD_BYTES) near();
    });
    await Promise.race([poster, nearlyWhole]);
    const picture = poster.then((bytes) => titlePicture(bytes, title.picture));
    const wasm = compileWasm(manifest.wasm || { name: 'firstbell.wasm', size: manifest.game['firstbell.wasm'] });
    const script = downloadWhole('firstbell.js', manifest.game['firstbell.js'], progress);
    const data = Promise.all([
      readPart(title, (f, bytes) => titleFiles.push([f.path, bytes]), progress),
      picture.then((file) => titleFiles.push(file)),
    ]);
    wasm.catch(() => {});
    data.catch(() => {});
    runScript(await script);
    return { wasm, data, titleFiles, rest };
  })();
}

// The WebAssembly, compiled as it downloads. Its pieces come down all at
// once (no round trip between them) and go to the compiler in order.
function compileWasm(wasm) {
  let feed;
  const stream = new ReadableStream({ start(controller) { feed = controller; } });
  const pieces = wasm.pieces || [wasm];
  const held = pieces.map(() => []), whole = pieces.map(() => false);
  let next = 0;  // the piece the compiler takes now
  const pass = () => {
    while (next < pieces.length) {
      for (const chunk of held[next]) feed.enqueue(chunk);
      held[next] = [];
      if (!whole[next]) break;
      next++;
    }
  };
  const done = Promise.all(pieces.map((piece, k) => download(piece.name, piece.size, (chunk) => {
    held[k].push(chunk.slice());
    progress(chunk.length);
    pass();
  }).then(() => {
    whole[k] = true;
    pass();
  }))).then(() => feed.close(), (e) => {
    feed.error(e);
    throw e;
  });
  const compiled = WebAssembly.compileStreaming(
    new Response(stream, { headers: { 'Content-Type': 'application/wasm' } }));
  // A download that fails says why, rather than the compiler.
  return Promise.all([done, compiled.catch((e) => done.then(() => { throw e; }))]).then(([, m]) => m);
}

function runScript(bytes) {
  const script = document.createElement('script');
  script.textContent = new TextDecoder().decode(bytes) + '\n//# sourceURL=firstbell.js\n';
  document.body.appendChild(script);
}

// The title's files into the game's file system, and the rest's first bytes.
export function writeTitleFiles(titleFiles) {
  for (const [path, bytes] of titleFiles) writeFile(path, bytes);
  for (const [path, f] of files) {
    const bytes = new Uint8Array(f.size);
    bytes.set(fromBase64(f.head));
    writeFile(path, bytes);
  }
}

// The rest of the data, after the title's first frame.
export async function bringTheRest(rest) {
  for (const part of rest) {
    await readPart(part, (f, bytes) => {
      writeFile(f.path, bytes);
      const entry = files.get(f.path);
      entry.arrived = true;
      entry.resolve();
    }, () => {});
  }
}

// Whether a file of the data is in the game's file system yet, and a
// promise of it. Files outside the data are there or never.
export function fileArrived(path) {
  const f = files.get(path);
  return !f || f.arrived;
}
export function fileComing(path) {
  const f = files.get(path);
  return f ? f.promise : Promise.resolve();
}

// The data's download, then the game getting its pictures and sounds
// ready before the title.
export function showProgress(share) {
  const percent = Math.floor(Math.max(0, Math.min(1, share)) * 100);
  $('fill').style.width = percent + '%';
  $('percent').textContent = percent < 100 ? percent + '%' : `100% · ${T.preparing}`;
}
