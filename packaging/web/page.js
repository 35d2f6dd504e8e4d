// The page around the game: it downloads the game and its data, shows the
// loading bar, the on-screen controls of touch screens, the note until sound
// may start, full screen, holds the sound while the tab is hidden, keeps the
// screen awake while the game plays, and shows what happens when the game
// ends or something fails. The game itself is firstbell.js (emscripten's
// loader) and firstbell.wasm, which read their settings from the Module
// object made here.
'use strict';

// Every word the page shows a player, in Japanese; lang.js gives the other
// languages' words for them.
const PAGE_TEXTS = {
  ja: {
    preparing: '準備しています',
    soundNote: '音はクリックかキーを押すと鳴ります',
    soundNoteTouch: '音は画面に触れると鳴ります',
    fullScreen: '全画面 (Alt+Enter)',
    fullScreenLabel: '全画面',
    turn: '横向きにすると大きく映ります',
    pad: '十字キー',
    action: '決定',
    actionLabel: '決定 (Enter)',
    pause: 'メニュー (Esc)',
    ended: 'ゲームを終了しました',
    again: 'もう一度あそぶ',
    reload: '読みなおす',
    failed: 'ゲームを始められませんでした',
    stopped: 'ゲームが止まりました。読みなおしてください。',
    network: 'ゲームのデータが届きませんでした。通信のよいところで読みなおしてください。',
    damaged: 'ゲームのデータが正しく届きませんでした。読みなおしてください。',
  },
};

(function () {
  // The page's words in its language (lang.js).
  const language = window.firstbellLanguage || { lang: 'ja', t: (text) => text };
  const T = Object.fromEntries(Object.entries(PAGE_TEXTS.ja).map(([k, v]) => [k, language.t(v)]));
  window.firstbellPage = true;
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  // The picture (the game may put a plain copy of it in its place as it ends).
  const canvas = () => $('canvas');
  let started = false;   // the game has shown its first frame
  let ended = false;
  let gesture = false;   // a key or a touch: the browser lets sound play from now on
  let lastError = '';

  // --- the page's words, put in place ------------------------------------------
  $('soundText').textContent = T.soundNote;
  $('fullscreen').title = T.fullScreen;
  $('fullscreen').setAttribute('aria-label', T.fullScreenLabel);
  $('turn').textContent = T.turn;
  $('pad').setAttribute('aria-label', T.pad);
  $('action').textContent = T.action;
  $('action').setAttribute('aria-label', T.actionLabel);
  $('pause').setAttribute('aria-label', T.pause);
  $('endedText').textContent = T.ended;
  $('again').textContent = T.again;
  $('retry').textContent = T.reload;
  $('failure').textContent = T.failed;

  // --- failures ----------------------------------------------------------------
  // Whatever fails shows the failure cover with the reload button; the game
  // stops there.
  function fail(text) {
    if (ended) return;
    ended = true;
    $('loading').hidden = true;
    $('failure').textContent = text || T.failed;
    $('failed').hidden = false;
    showControls(false);
    keepAwake();
    updateSoundNote();
    const ctx = audio();
    if (ctx && ctx.state === 'running') ctx.suspend().catch(() => {});
  }
  window.addEventListener('error', (e) => {
    console.warn('firstbell:', e.message);
    fail(started ? T.stopped : T.failed);
  });
  window.addEventListener('unhandledrejection', (e) => {
    console.warn('firstbell:', e.reason);
    fail(started ? T.stopped : T.failed);
  });

  // --- downloads ---------------------------------------------------------------
  // Every download gives up when no byte has come for a while, and is tried
  // once more, going on from where the first try stopped where the server
  // allows it: within about 15 s of a fault the page says so.
  const STALL_MS = 5000;
  const RETRY_MS = 800;
  class DownloadError extends Error {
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
  // file sooner waits for it (Module.firstbellFile, browser/browser.cpp). Until
  // then the game sees its first bytes (enough to say what it is) at its
  // full size.
  const files = new Map();   // path -> { size, crc, head, arrived, promise, resolve }
  let manifest = null;
  let downloaded = 0, beforeTitle = 1;
  function progress(n) {
    downloaded += n;
    if (!started) showProgress(downloaded / beforeTitle);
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
    return download(part.name, part.size, (chunk) => {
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
    });
  }
  function writeFile(path, bytes) {
    const FS = window.Module.FS;
    const slash = path.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(path.slice(0, slash));
    FS.writeFile(path, bytes);
  }
  function fromBase64(text) {
    const s = atob(text);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  const loaded = (async () => {
    manifest = await downloadJson('firstbell-files.json');
    // The parts of the game's language (its pictures with their words).
    let parts = manifest.parts.filter((p) => (p.lang || 'ja') === language.lang);
    if (!parts.some((p) => p.title)) parts = manifest.parts.filter((p) => !p.lang);
    const title = parts.find((p) => p.title);
    const rest = parts.filter((p) => !p.title);
    for (const part of rest) {
      for (const f of part.files) {
        const entry = { ...f, arrived: false };
        entry.promise = new Promise((resolve) => { entry.resolve = resolve; });
        files.set(f.path, entry);
      }
    }
    beforeTitle = manifest.game['firstbell.js'] + manifest.game['firstbell.wasm'] + title.size;
    const titleFiles = [];
    const wasm = compileWasm(manifest.game['firstbell.wasm']);
    const script = downloadWhole('firstbell.js', manifest.game['firstbell.js'], progress);
    const data = readPart(title, (f, bytes) => titleFiles.push([f.path, bytes]), progress);
    wasm.catch(() => {});
    data.catch(() => {});
    runScript(await script);
    return { wasm, data, titleFiles, rest };
  })();
  loaded.catch(failed);

  function failed(e) {
    console.warn('firstbell:', e && e.message ? e.message : e);
    fail(e instanceof DownloadError ? e.words : e instanceof WebAssembly.CompileError ? T.damaged : T.failed);
  }

  // The WebAssembly, compiled as it downloads.
  function compileWasm(size) {
    let feed;
    const stream = new ReadableStream({ start(controller) { feed = controller; } });
    const done = download('firstbell.wasm', size, (chunk) => {
      feed.enqueue(chunk.slice());
      progress(chunk.length);
    }).then(() => feed.close(), (e) => {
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

  // The rest of the data, after the title's first frame.
  async function bringTheRest(rest) {
    for (const part of rest) {
      await readPart(part, (f, bytes) => {
        writeFile(f.path, bytes);
        const entry = files.get(f.path);
        entry.arrived = true;
        entry.resolve();
      }, () => {});
    }
  }

  // The data's download, then the game getting its pictures and sounds
  // ready before the title.
  function showProgress(share) {
    const percent = Math.floor(Math.max(0, Math.min(1, share)) * 100);
    $('fill').style.width = percent + '%';
    $('percent').textContent = percent < 100 ? percent + '%' : `100% · ${T.preparing}`;
  }

  // --- sound -------------------------------------------------------------------
  function audio() {
    return window.Module && window.Module.SDL2 && window.Module.SDL2.audioContext;
  }

  // The note shows from the first frame until sound has started.
  function updateSoundNote() {
    const ctx = audio();
    const hidden = !started || ended || gesture || !ctx || ctx.state === 'running';
    if ($('sound').hidden !== hidden) {
      $('sound').hidden = hidden;
      layout();
    }
  }

  function resumeSound() {
    const ctx = audio();
    if (ctx && ctx.state === 'suspended' && gesture && !document.hidden && !ended) {
      ctx.resume().then(updateSoundNote, () => {});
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

  // --- the keyboard ------------------------------------------------------------
  // Arrow keys and Space play the game; they never scroll the page.
  const scrollKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space',
                              'PageUp', 'PageDown', 'Home', 'End']);
  window.addEventListener('keydown', (e) => {
    if (scrollKeys.has(e.code)) e.preventDefault();
    if (e.isTrusted) showControls(false);  // a real key: the controls step aside
  }, { capture: true });

  // --- on-screen controls ------------------------------------------------------
  // They give the game the very keys the keyboard gives, as key events where
  // the game reads the keyboard: held while a finger rests on them.
  const keyOf = {
    up: ['ArrowUp', 38], down: ['ArrowDown', 40], left: ['ArrowLeft', 37], right: ['ArrowRight', 39],
    action: ['Enter', 13], pause: ['Escape', 27],
  };
  const keysDown = new Set();
  function setKey(name, down) {
    if (keysDown.has(name) === down) return;
    if (down) keysDown.add(name);
    else keysDown.delete(name);
    const [code, keyCode] = keyOf[name];
    window.dispatchEvent(new KeyboardEvent(down ? 'keydown' : 'keyup', {
      code, key: code, keyCode, which: keyCode, bubbles: true, cancelable: true,
    }));
  }
  function releaseAll() {
    for (const name of [...keysDown]) setKey(name, false);
    for (const el of document.querySelectorAll('#controls .on')) el.classList.remove('on');
    padPointer = null;
  }

  // The direction pad: where the finger is from its centre, in eight
  // sectors; a diagonal holds two arrows. A finger that slides on changes
  // the arrows.
  const pad = $('pad');
  let padPointer = null;
  function padAt(e) {
    const r = pad.getBoundingClientRect();
    const dx = e.clientX - (r.left + r.width / 2), dy = e.clientY - (r.top + r.height / 2);
    const held = new Set();
    if (Math.hypot(dx, dy) > r.width * 0.12) {
      const sector = Math.round(Math.atan2(dy, dx) / (Math.PI / 4));  // -4..4, 0 right, 2 down
      const s = (sector + 8) % 8;
      if (s === 7 || s === 0 || s === 1) held.add('right');
      if (s >= 1 && s <= 3) held.add('down');
      if (s >= 3 && s <= 5) held.add('left');
      if (s >= 5 && s <= 7) held.add('up');
    }
    for (const name of ['up', 'down', 'left', 'right']) {
      setKey(name, held.has(name));
      pad.querySelector('.' + name).classList.toggle('on', held.has(name));
    }
  }
  pad.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    if (padPointer !== null) return;
    padPointer = e.pointerId;
    pad.setPointerCapture(e.pointerId);
    padAt(e);
  });
  pad.addEventListener('pointermove', (e) => {
    if (e.pointerId === padPointer) padAt(e);
  });
  const padUp = (e) => {
    if (e.pointerId !== padPointer) return;
    padPointer = null;
    for (const name of ['up', 'down', 'left', 'right']) {
      setKey(name, false);
      pad.querySelector('.' + name).classList.remove('on');
    }
  };
  pad.addEventListener('pointerup', padUp);
  pad.addEventListener('pointercancel', padUp);
  pad.addEventListener('lostpointercapture', padUp);

  // The buttons: held while a finger rests, wherever it slides.
  for (const [id, name] of [['action', 'action'], ['pause', 'pause']]) {
    const button = $(id);
    const fingers = new Set();
    const up = (e) => {
      if (!fingers.delete(e.pointerId)) return;
      if (fingers.size === 0) {
        setKey(name, false);
        button.classList.remove('on');
      }
    };
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      fingers.add(e.pointerId);
      button.setPointerCapture(e.pointerId);
      setKey(name, true);
      button.classList.add('on');
    });
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
  }

  // Shown where touch is used: from the start on a touch screen, and at the
  // next touch after a key or a pad button hid them.
  let controlsShown = false;
  function showControls(on) {
    on = on && !ended;
    if (on === controlsShown) return;
    controlsShown = on;
    if (!on) releaseAll();
    $('controls').hidden = !on;
    layout();
  }
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch' || e.pointerType === 'pen') showControls(true);
  }, { capture: true });
  window.addEventListener('touchstart', () => showControls(true), { capture: true, passive: true });
  // No long-press menu, no double-tap zoom, no pinch, no scrolling.
  for (const type of ['contextmenu', 'dblclick', 'gesturestart', 'gesturechange', 'selectstart']) {
    document.addEventListener(type, (e) => e.preventDefault());
  }
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('touchstart', (e) => {
    if (e.touches.length > 1 || e.target.closest('#controls')) e.preventDefault();
  }, { passive: false });
  window.addEventListener('scroll', () => window.scrollTo(0, 0));

  // A pad button hides the controls as a key does.
  function padPressed() {
    if (!controlsShown || !navigator.getGamepads) return false;
    for (const p of navigator.getGamepads()) {
      if (p && p.buttons.some((b) => b.pressed)) return true;
    }
    return false;
  }

  // --- where everything goes ---------------------------------------------------
  // The picture as large as the screen allows, 16:9. On a touch screen held
  // upright, at the top, with the controls below it; held sideways, the
  // controls in the black bars beside it, or over its sides where the bars
  // are too narrow, off the game's words. Without touch, the
  // page's note and button take a strip below the picture, so that neither
  // covers it at any zoom.
  const fullScreenWorks = !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  function fullScreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }
  // Where the game shows words to read, in the picture's own pixels: the
  // title's menu at the lower left (its three entries, in the title picture,
  // and the cursor beside them, src/scene/scene.h) and the message window's
  // text (up to three lines from 400, 860: src/story/comment.cpp). The
  // controls never cover them.
  const PICTURE_W = 1920, PICTURE_H = 1080;
  const WORDS = [{ x: 48, y: 800, w: 296, h: 248 }, { x: 400, y: 850, w: 1500, h: 120 }];
  const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  function place(el, x, y, w, h) {
    Object.assign(el.style, { left: `${x}px`, top: `${y}px`, width: w === undefined ? '' : `${w}px`,
                              height: h === undefined ? '' : `${h}px`, right: '', bottom: '' });
  }
  function layout() {
    const W = window.innerWidth, H = window.innerHeight;
    const safe = getComputedStyle($('safe'));
    const s = { t: parseFloat(safe.paddingTop) || 0, r: parseFloat(safe.paddingRight) || 0,
                b: parseFloat(safe.paddingBottom) || 0, l: parseFloat(safe.paddingLeft) || 0 };
    const aw = Math.max(1, W - s.l - s.r), ah = Math.max(1, H - s.t - s.b);
    const button = $('fullscreen'), note = $('sound'), lang = $('lang');
    button.hidden = !fullScreenWorks || !!fullScreenElement() || ended;
    const langShown = !!lang && !fullScreenElement();
    const langW = langShown ? lang.offsetWidth : 0, langH = langShown ? lang.offsetHeight : 0;
    const upright = controlsShown && ah > aw;
    stage.classList.toggle('touch', controlsShown);
    stage.classList.toggle('upright', upright);
    $('turn').hidden = !upright;
    let x, y, w, h;
    const fit = (width, height) => {
      w = Math.min(width, height * 16 / 9);
      h = w * 9 / 16;
    };
    const m = 8;  // the margin from the screen's edges
    if (upright) {
      fit(aw, ah * 0.6);
      x = s.l + (aw - w) / 2;
      y = s.t;
      // Under the picture: the note and the full-screen button; at the
      // bottom, the pad at the left and the buttons at the right.
      const row = y + h + m;
      place(note, s.l + m, row, Math.max(0, aw - 2 * m - 48 - langW - 8));
      place(button, W - s.r - m - 40, row);
      if (langShown) place(lang, W - s.r - m - 48 - langW, row + 6);
      const below = H - s.b - (row + 48);
      const pad = Math.max(144, Math.min(200, aw * 0.48, below - 2 * m));
      place($('pad'), s.l + m + 4, H - s.b - m - 12 - pad, pad, pad);
      const a = Math.max(56, Math.min(84, pad * 0.45));
      place($('action'), W - s.r - m - 12 - a, H - s.b - m - 12 - pad / 2 - a / 2 + 20, a, a);
      place($('pause'), W - s.r - m - 12 - a / 2 - 24, H - s.b - m - 12 - pad - 12 + 4, 48, 48);
      place($('turn'), 0, row + 48);
      $('turn').style.width = '100%';
    } else if (controlsShown) {
      fit(aw, ah);
      x = s.l + (aw - w) / 2;
      y = s.t + (ah - h) / 2;
      const bar = x - s.l;  // each black bar beside the picture
      // The note and the full-screen button at the top corners.
      stage.classList.toggle('wide', true);
      // The pad at the lower left and the buttons at the lower right, each
      // raised above any words of the game it would cover; the pad shrinks,
      // down to 144 px, to stay below the language switch.
      const words = WORDS.map((r) => ({ x: x + r.x * w / PICTURE_W, y: y + r.y * h / PICTURE_H,
                                        w: r.w * w / PICTURE_W, h: r.h * h / PICTURE_H }));
      const above = (box) => words.reduce((bottom, r) => (overlap(box, r) ? Math.min(bottom, r.y - m) : bottom),
                                          box.y + box.h);
      const top = s.t + m + (langShown ? 42 + lang.offsetHeight : 34) + m;
      let pad = Math.max(144, Math.min(180, ah * 0.45));
      const padX = s.l + Math.max(m, (bar - pad) / 2);
      const padBottom = above({ x: padX, y: H - s.b - m - pad, w: pad, h: pad });
      pad = Math.max(144, Math.min(pad, padBottom - top));
      place($('pad'), padX, padBottom - pad, pad, pad);
      const a = Math.max(56, Math.min(72, ah * 0.18, bar - 2 * m));
      const right = W - s.r - Math.max(m, (bar - a) / 2) - a;
      const buttons = 48 + 20 + a + 16;  // the pause button over the action button
      const actionBottom = above({ x: right, y: H - s.b - m - buttons, w: a, h: buttons });
      place($('action'), right, actionBottom - 16 - a, a, a);
      place($('pause'), right + (a - 48) / 2, actionBottom - 16 - a - 20 - 48, 48, 48);
      place(note, s.l + Math.max(m, (bar - 34) / 2), s.t + m, Math.max(34, bar - 2 * m));
      place(button, W - s.r - Math.max(m, (bar - 40) / 2) - 40, s.t + m);
      if (langShown) place(lang, s.l + Math.max(m, (bar - langW) / 2), s.t + m + 42);
    } else {
      const strip = !button.hidden || !note.hidden || langShown ? 42 : 0;
      fit(aw, ah - strip);
      x = s.l + (aw - w) / 2;
      y = s.t + (ah - strip - h) / 2;
      const row = Math.min(H - s.b - strip + 4, y + h + 4);
      const right = (button.hidden ? 0 : 44) + (langShown ? langW + 8 : 0);
      place(note, s.l + m, row, Math.max(0, aw - 2 * m - right));
      place(button, W - s.r - m - 34, row);
      if (langShown) place(lang, W - s.r - m - right + 8, row + (34 - langH) / 2);
    }
    if (!upright) stage.classList.toggle('wide', controlsShown);
    $('soundText').textContent = controlsShown ? T.soundNoteTouch : T.soundNote;
    Object.assign(canvas().style, { left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px` });
    stage.classList.add('placed');
  }
  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  for (const type of ['fullscreenchange', 'webkitfullscreenchange']) document.addEventListener(type, layout);
  showControls(window.matchMedia('(pointer: coarse)').matches);
  layout();

  // --- the screen stays awake while the game plays -------------------------------
  let wakeLock = null, wakeWanted = false;
  function keepAwake() {
    const want = started && !ended && !document.hidden && document.hasFocus();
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
    const ctx = audio();
    if (!ctx) return;
    if (document.hidden) {
      if (ctx.state === 'running') ctx.suspend().catch(() => {});
    } else {
      resumeSound();
    }
  });

  function toggleFullScreen() {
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

  // Found out while the game downloads, so that its start need not wait for
  // it: whether WebGL draws on a graphics processor rather than a software
  // rasteriser (no WebGL, one with a major performance caveat, SwiftShader,
  // llvmpipe). The game asks for the answer (browser/browser.cpp).
  function hasGraphicsProcessor() {
    const gl = document.createElement('canvas').getContext('webgl', { failIfMajorPerformanceCaveat: true });
    if (!gl) return false;
    let renderer = String(gl.getParameter(gl.RENDERER));
    if (renderer === 'WebKit WebGL') {  // masked: ask for the real name
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      if (info) renderer = String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL));
    }
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return !/SwiftShader|llvmpipe|softpipe|software/i.test(renderer);
  }

  // Should the game not show its first frame this long after all it needs
  // has come, it will not.
  let noStart = null;
  loaded.then(({ wasm, data }) => Promise.all([wasm, data])).then(() => {
    if (!started) noStart = setTimeout(() => { if (!started) fail(T.failed); }, 12000);
  }, () => {});

  window.Module = {
    canvas: canvas(),
    arguments: ['--lang', language.lang],
    graphicsProcessor: hasGraphicsProcessor(),
    // The WebAssembly: compiled as it came down (compileWasm).
    instantiateWasm(imports, receive) {
      loaded.then(({ wasm }) => wasm)
        .then((m) => WebAssembly.instantiate(m, imports))
        .then((instance) => receive(instance), failed);
      return {};
    },
    // The title's files in the game's file system before it starts, and the
    // rest's first bytes.
    preRun: [() => {
      const M = window.Module;
      M.addRunDependency('firstbell-title');
      loaded.then(async ({ data, titleFiles }) => {
        await data;
        for (const [path, bytes] of titleFiles) writeFile(path, bytes);
        for (const [path, f] of files) {
          const bytes = new Uint8Array(f.size);
          bytes.set(fromBase64(f.head));
          writeFile(path, bytes);
        }
        M.removeRunDependency('firstbell-title');
      }).catch(failed);
    }],
    // Whether a file of the data is in the game's file system yet, and a
    // promise of it (browser/browser.cpp). Files outside the data are there or never.
    firstbellArrived(path) {
      const f = files.get(path);
      return !f || f.arrived;
    },
    firstbellFile(path) {
      const f = files.get(path);
      return f ? f.promise : Promise.resolve();
    },
    print(text) { console.log(text); },
    printErr(text) {
      lastError = text;
      console.warn(text);
    },
    // Called by the game before each frame (browser/browser.cpp).
    onGameFrame() {
      const ctx = audio();
      if (ctx && !ctx.watched) {
        ctx.watched = true;
        ctx.addEventListener('statechange', updateSoundNote);
      }
      if (!started) {
        started = true;
        clearTimeout(noStart);
        showProgress(1);
        $('loading').hidden = true;
        keepAwake();
        loaded.then(({ rest }) => bringTheRest(rest)).catch(failed);
      }
      if (padPressed()) showControls(false);
      updateSoundNote();
    },
    // A page hook that threw (browser/browser.cpp): the game cannot go on.
    onGameError(e) {
      console.warn('firstbell: a page hook failed:', e);
      fail(T.stopped);
    },
    toggleFullScreen,
    // "おわる" on the title, or a game that could not start.
    onExit(status) {
      if (status !== 0) {
        console.warn('firstbell: the game ended with', status, lastError);
        fail(started ? T.stopped : T.failed);
        return;
      }
      ended = true;
      keepAwake();
      showControls(false);
      $('loading').hidden = true;
      $('ended').hidden = false;
      updateSoundNote();
      layout();
      $('again').focus();
    },
    onAbort() {
      fail(started ? T.stopped : T.failed);
    },
  };
})();
