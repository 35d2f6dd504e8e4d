// The browser build on a phone, in Debian's Chromium, headless, with
// Playwright's touch emulation (hasTouch, isMobile):
//
//   node phone.mjs SITE KEYS [SHOTS] [--only=controls,failures,touch,figures,offline]
//
// - The recorded playthrough (KEYS, as play.mjs takes it) played from the
//   title to the clear screen and out through "おわる" by touches on the
//   on-screen controls alone, at 844x390 and at 390x844: before each of the
//   game's pumps whose keys differ from the last, the game holds while the
//   fingers go down, slide or lift (DevTools' Input.dispatchTouchEvent,
//   several fingers at once), and every wait lifts them, as the keyboard
//   drivers do.
// - The controls: at least 48 CSS px, on the screen, not over each other
//   or the page's own button, not over the title's menu or the message
//   window's text, on both phones and on a tablet held sideways; absent in
//   a desktop context without touch; hidden by a key, back at a touch.
// - Ten double taps leave the zoom at 1 and nothing scrolled; sound runs
//   after the first tap where the browser waits for one; no page error.
// - Behind a server that fails on purpose, each failure shows the failure
//   message and the reload button within 15 s of the fault.
// - The figures on a phone's network and CPU (DevTools: 1.6 Mbps down,
//   750 kbps up, 150 ms round trip, the CPU 4x slower), served with the
//   brotli copies beside the files (gzip for the rest), then gzip alone
//   (the gzip copies, else gzip as sent), as static hosts serve: the
//   poster on screen,
//   the game's title taking keys, the bytes before it, the largest file as
//   sent (none over 512 KiB), Enter on the title to the opening message's
//   text, and frames a second in play, each against its target where it
//   has one (TARGETS below: the times only on a machine with little else
//   to do). Before them, with the play data held back, the title taking
//   keys and the loading cue while OK on the title waits for it.
// - Offline: after a first play the server stops; a reload (the network
//   gone, the CPU 4x slower) shows the title, taking keys (the second
//   visit's figure), and plays to the clear screen. A new version of the
//   site comes in while a game plays: the game stays on its own version to
//   its clear screen, and the next start is the new one.
// Screenshots in SHOTS: each orientation's title, message and clear screen,
// and the page at 300 % zoom on a desktop.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  addKeyboard, assets, canvasShot, check, comparePictures, controlBoxes, controlsPlaced, endChecks, holdGameAt,
  launchChromium, overlap, pieceOf, resumeGame, watchProblems,
} from './lib.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const only = (args.find((a) => a.startsWith('--only=')) || '--only=controls,failures,touch,figures,offline')
  .slice(7).split(',');
const [siteArg, keysFile, shots] = args.filter((a) => !a.startsWith('--'));
if (!siteArg || !keysFile) {
  console.error('usage: node phone.mjs SITE KEYS [SHOTS] [--only=controls,failures,touch,figures,offline]');
  process.exit(2);
}
const site = path.resolve(siteArg);
if (shots) fs.mkdirSync(shots, { recursive: true });
const shot = (name, png) => { if (shots) fs.writeFileSync(path.join(shots, `${name}.png`), png); };

const keys = {};
let lastPump = 0;
for (const line of fs.readFileSync(keysFile, 'utf8').split('\n')) {
  const [word, a, b] = line.trim().split(/\s+/);
  if (word === 'pump') keys[Number(a)] = Number(b);
  if (word === 'pumps') lastPump = Number(a);
}
if (!lastPump) throw new Error(`no playthrough in ${keysFile}`);
const CLEAR_PUMP = 3087;  // before it, the clear screen is up (play.mjs)

const server = await serve(site);
const browser = await launchChromium();

const phone = (width, height) => ({ viewport: { width, height }, hasTouch: true, isMobile: true,
                                    deviceScaleFactor: 2 });

// A page with the driver in it, before the page's own script: it joins the
// Module object page.js makes. `mode`: 'touch' holds the keys with fingers
// on the on-screen controls, 'keys' sends key events (as play.mjs does).
// `firstHold`: the pump before which the game first holds (0: none).
// `soundAtOnce`: sound plays from the start, as headless Chromium has it
// (else it waits for the first touch, as on a phone).
async function openGame(options, { mode = 'touch', fault = null, before = null, firstHold = 4,
                                   soundAtOnce = false, via = server } = {}) {
  via.fault = fault;
  // A Japanese browser: the game and the page in Japanese (lang.js).
  const context = await browser.newContext({ locale: 'ja-JP', ...options });
  const page = await context.newPage();
  const problems = watchProblems(page);
  const cdp = await context.newCDPSession(page);
  if (before) await before(page, cdp);

  // The fingers: on the pad (towards the held arrows), on the action button
  // (Enter, and Space, which acts alike), on the pause button (Esc).
  let rects = null;
  const fingers = new Map();  // id -> {x, y}
  let chain = Promise.resolve();
  const touch = async (type, points) => {
    await cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: [...points].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  };
  async function place(bits) {
    if (!rects) {
      rects = await page.evaluate(() => Object.fromEntries(['pad', 'action', 'pause'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [id, { x: r.left + r.width / 2, y: r.top + r.height / 2, size: r.width }];
      })));
    }
    const want = new Map();
    const dx = (bits & 1 ? 1 : 0) - (bits & 2 ? 1 : 0), dy = (bits & 4 ? 1 : 0) - (bits & 8 ? 1 : 0);
    if (dx || dy) {
      const reach = rects.pad.size * 0.32;
      want.set(1, { x: rects.pad.x + dx * reach, y: rects.pad.y + dy * reach });
    }
    if (bits & 48) want.set(2, { x: rects.action.x, y: rects.action.y });
    if (bits & 64) want.set(3, { x: rects.pause.x, y: rects.pause.y });
    for (const id of [...fingers.keys()]) {
      if (!want.has(id)) {
        fingers.delete(id);
        await touch('touchEnd', fingers);
      }
    }
    for (const [id, p] of want) {
      const at = fingers.get(id);
      if (at && (at.x !== p.x || at.y !== p.y)) {
        fingers.set(id, p);
        await touch('touchMove', fingers);
      } else if (!at) {
        fingers.set(id, p);
        await touch('touchStart', fingers);
      }
    }
  }
  await page.exposeFunction('touchKeys', (bits) => {
    chain = chain.then(() => place(bits));
    return chain;
  });

  // Sound as a phone's browser has it: an AudioContext starts suspended and
  // resumes only once the player has touched the page (headless Chromium
  // would play at once).
  if (!soundAtOnce) await page.addInitScript(() => {
    const Real = window.AudioContext;
    if (!Real) return;
    window.AudioContext = class extends Real {
      constructor(...a) {
        super(...a);
        super.suspend();
      }
      resume() {
        return navigator.userActivation.hasBeenActive ? super.resume() : new Promise(() => {});
      }
    };
  });
  await addKeyboard(page);
  await page.addInitScript(({ keys, lastPump, mode, firstHold }) => {
    const d = window.driver = {
      pumps: 0, held: 0, holdAt: firstHold ? { [firstHold]: true } : {}, holding: -1, frames: [], ticks: [], waits: [], exitStatus: null,
      firstFrameAt: 0, interactiveAt: 0, enterAt: 0, textAt: 0, script: true, lcp: 0, lcpWhat: '',
      tail: [4, 0, 4, 0, 16],  // after the recording: Down, Down, Enter ("おわる")
    };
    // The browser's own frame clock, for the frames a second it allows.
    const tick = (t) => {
      d.ticks.push(t);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    // The page's largest contentful paint: the poster, drawn once it has
    // come (from the bytes the page downloaded, as a blob: address).
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        d.lcp = e.startTime;
        const background = e.element ? e.element.style.backgroundImage : '';
        d.lcpWhat = e.url && e.url.startsWith('blob:') && background.includes(e.url) ? `poster (${e.element.id})`
          : e.url ? e.url.replace(/.*\//, '') : (e.element && e.element.id) || '?';
      }
    }).observe({ type: 'largest-contentful-paint', buffered: true });
    const holdKeys = (bits) => {
      window.keyboard.hold(d.held, bits);
      d.held = bits;
      return undefined;
    };
    const hold = (bits) => {
      if (bits === d.held) return undefined;
      if (mode === 'keys') return holdKeys(bits);
      d.held = bits;
      return window.touchKeys(bits);
    };
    // White pixels where the opening message's first line is drawn: the
    // canvas is asked at a pump, and answers a moment later.
    const lookForText = (at) => {
      const canvas = window.Module.firstbellCanvas;
      if (!canvas || d.looking) return;
      d.looking = true;
      canvas.read(400, 862, 600, 22).then((p) => {
        d.looking = false;
        let white = 0;
        for (let i = 0; i < p.length; i += 4) if (p[i] > 250 && p[i + 1] > 250 && p[i + 2] > 250) white++;
        if (white > 40 && !d.textAt) d.textAt = at;
      });
    };
    const join = (m) => {
      if (!m || m.driven) return;
      m.driven = true;
      const frame = m.onGameFrame;
      m.onGameFrame = () => {
        // The title's first frame on the canvas (the page puts none before),
        // and how much of the title's lettering it shows: a blank frame put
        // over the poster would show none.
        if (!d.firstFrameAt && m.firstbellCanvas) {
          d.firstFrameAt = performance.now();
          m.firstbellCanvas.read(110, 120, 880, 150).then((p) => {
            let lit = 0;
            for (let i = 0; i < p.length; i += 4) if (p[i] > 200 && p[i + 1] > 200 && p[i + 2] > 200) lit++;
            d.firstFrameLit = lit;
          });
        }
        frame();
      };
      m.onGamePump = () => {
        const n = ++d.pumps;
        d.frames.push(performance.now());
        // The first pump after the title's first frame reads the keys.
        if (d.firstFrameAt && !d.interactiveAt) d.interactiveAt = performance.now();
        if (!d.script) return undefined;
        if (d.enterAt && !d.textAt) lookForText(performance.now());
        const bits = n <= lastPump ? (keys[n] || 0) : (d.tail.shift() ?? 0);
        if ((bits & 16) && !d.enterAt) d.enterAt = performance.now();
        if (!d.holdAt[n]) return hold(bits);
        delete d.holdAt[n];
        d.holding = n;
        return new Promise((resolve) => {
          d.release = () => Promise.resolve(hold(bits)).then(resolve);
        });
      };
      m.onGameWait = (ms) => {
        d.waits.push([d.pumps, ms]);
        if (d.script) hold(0);
      };
      const exit = m.onExit;
      m.onExit = (status) => {
        d.exitStatus = status;
        exit(status);
      };
    };
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => { module = m; join(m); },
    });
  }, { keys, lastPump, mode, firstHold });

  const holdAt = (pump, timeout) => holdGameAt(page, pump, timeout);
  const start = Date.now();
  await page.goto(via.url).catch(() => {});
  return { context, page, cdp, problems, holdAt, canvasShot: () => canvasShot(page), resume: () => resumeGame(page), start,
           close: () => context.close() };
}

// The mean difference per channel of two PNGs scaled to 96x54 (lib.mjs).
const meanDifference = async (page, a, b) => (await comparePictures(page, a, b)).mean;
const asset = (name) => fs.readFileSync(path.join(assets, 'RuvoImg', name));

// Checks where the controls sit (lib.mjs): big enough, on screen, apart,
// and off the title's menu and the message window's text.
function checkControls(name, b) {
  const { ok, detail } = controlsPlaced(b);
  check(`${name}: the controls are at least 48 px, on the screen, apart, and off the menu and the message text`,
        ok, detail);
}

// A tablet held sideways: the picture fills the width, with no bars beside
// it, and the controls go over its sides, off the words.
async function tabletControls(width, height, name) {
  const game = await openGame(phone(width, height), { mode: 'keys' });
  await game.holdAt(4);
  shot(`${name}-title`, await game.page.screenshot());
  checkControls(name, await controlBoxes(game.page));
  await game.close();
}

// --- the playthrough by touch, in both orientations --------------------------------------------
async function playByTouch(width, height, name) {
  const game = await openGame(phone(width, height));
  const { page } = game;
  await game.holdAt(4);
  const title = await game.canvasShot();
  shot(`${name}-title`, await page.screenshot());
  check(`${name}: the title shows`, (await meanDifference(page, title, asset('Title.png'))) < 12);
  const boxes = await controlBoxes(page);
  checkControls(name, boxes);
  if (height > width) {
    check(`${name}: upright, the picture is at the top and the controls below it`,
          boxes.canvas.y < 40 && boxes.pad.y >= boxes.canvas.y + boxes.canvas.h &&
          boxes.action.y >= boxes.canvas.y + boxes.canvas.h,
          `picture ${Math.round(boxes.canvas.y)}..${Math.round(boxes.canvas.y + boxes.canvas.h)}, pad from ${Math.round(boxes.pad.y)}`);
  } else {
    check(`${name}: sideways, the picture fills the height`, Math.abs(boxes.canvas.h - height) < 1,
          `${boxes.canvas.w}x${boxes.canvas.h}`);
  }
  // Sound waits for the first touch (the browser's rule here), then runs.
  const before = await page.evaluate(() => window.Module.SDL2.audioContext.state);
  await game.resume();
  await game.holdAt(10);
  shot(`${name}-message`, await page.screenshot());
  const after = await page.evaluate(() => window.Module.SDL2.audioContext.state);
  check(`${name}: sound waits for the first touch and runs after it`, before === 'suspended' && after === 'running',
        `${before}, then ${after}`);
  await game.resume();
  const progress = setInterval(async () => {
    const at = await page.evaluate(() => window.driver.pumps).catch(() => null);
    if (at !== null) console.log(`     ... ${name}: pump ${at} of ${lastPump}`);
  }, 20000);
  try {
    await game.holdAt(CLEAR_PUMP, 300000);
  } finally {
    clearInterval(progress);
  }
  const clear = await game.canvasShot();
  shot(`${name}-clear`, await page.screenshot());
  check(`${name}: the playthrough by touch reaches the clear screen`,
        (await meanDifference(page, clear, asset('GameClear.png'))) < 12);
  await game.resume();
  await page.waitForFunction(() => window.driver.exitStatus !== null, null, { timeout: 60000, polling: 100 });
  const ended = await page.evaluate(() => !document.getElementById('ended').hidden);
  check(`${name}: "おわる" ends the game and the page shows it`, ended);
  for (const p of game.problems) console.log(`     ${p}`);
  check(`${name}: no page error`, game.problems.length === 0, `${game.problems.length}`);
  await game.close();
}

// --- the controls: where touch is used, and only there ----------------------------------------
async function controlsComeAndGo() {
  const desk = await openGame({ viewport: { width: 1280, height: 800 } }, { mode: 'keys' });
  await desk.holdAt(4);
  const shown = await desk.page.evaluate(() => !document.getElementById('controls').hidden);
  check('a desktop without touch shows no on-screen controls', !shown);
  await desk.close();

  const game = await openGame(phone(844, 390), { mode: 'keys' });
  const { page } = game;
  await game.holdAt(4);
  await page.evaluate(() => { window.driver.script = false; });
  await game.resume();
  const visible = () => page.evaluate(() => !document.getElementById('controls').hidden);
  const atFirst = await visible();
  await page.keyboard.press('ArrowLeft');
  const afterKey = await visible();
  await page.touchscreen.tap(422, 40);
  const afterTouch = await visible();
  check('on a touch screen the controls show, hide after a key and come back at a touch',
        atFirst && !afterKey && afterTouch, `${atFirst}, ${afterKey}, ${afterTouch}`);

  // Ten double taps, on the picture and on the controls: no zoom, no scroll.
  for (let i = 0; i < 10; i++) {
    const [x, y] = i % 2 ? [422, 200] : [60, 330];
    await page.touchscreen.tap(x, y);
    await page.waitForTimeout(60);
    await page.touchscreen.tap(x, y);
    await page.waitForTimeout(250);
  }
  const view = await page.evaluate(() => ({ scale: window.visualViewport.scale, x: scrollX, y: scrollY,
                                           vx: visualViewport.offsetLeft, vy: visualViewport.offsetTop }));
  check('after ten double taps the zoom is 1 and nothing has scrolled',
        view.scale === 1 && !view.x && !view.y && !view.vx && !view.vy, JSON.stringify(view));
  check('no page error on the phone', game.problems.length === 0, game.problems.join('; '));
  await game.close();

  // The page at 300 % zoom on a desktop: its note and button beside the picture.
  const zoomed = await openGame({ viewport: { width: 427, height: 267 }, deviceScaleFactor: 3 }, { mode: 'keys' });
  await zoomed.holdAt(4);
  // The note about sound shows until a key: as a browser that waits for one.
  await zoomed.page.evaluate(() => window.Module.SDL2.audioContext.suspend());
  await zoomed.page.waitForTimeout(200);
  shot('desktop-300', await zoomed.page.screenshot());
  const b = await controlBoxes(zoomed.page);
  const mine = ['fullscreen', 'sound', 'lang', 'gear'].filter((k) => b[k]);
  const onPicture = mine.filter((k) => overlap(b[k], b.canvas));
  const crossed = mine.filter((k, i) => mine.slice(i + 1).some((l) => overlap(b[k], b[l])));
  check('at 300 % zoom the page\'s note, buttons and language switch cover neither the picture nor each other',
        b.sound && b.fullscreen && b.gear && !onPicture.length && !crossed.length,
        `note ${JSON.stringify(b.sound)}, button ${JSON.stringify(b.fullscreen)}, gear ${JSON.stringify(b.gear)}, switch ${JSON.stringify(b.lang)}, ` +
        `picture ${JSON.stringify(b.canvas)}`);
  await zoomed.close();
}

// --- failures ------------------------------------------------------------------------------------
async function failuresShow() {
  const files = JSON.parse(fs.readFileSync(path.join(site, 'firstbell-files.json'), 'utf8'));
  const [title, play] = files.parts;
  const firstPiece = play.pieces[0];
  const fontSize = pieceOf(play, 'font/').file.size;
  const fontMiddle = pieceOf(play, 'font/', fontSize >> 1);  // the piece with the font's middle
  const lastWasm = files.wasm.pieces[files.wasm.pieces.length - 1];
  const cases = [
    ['the title data answering 404', { file: title.name, status: 404 }],
    ['the title data answering 500', { file: title.name, status: 500 }],
    ['the play data answering 404', { file: firstPiece.name, status: 404 }],
    ['the title data cut halfway', { file: title.name, cutAt: title.size >> 1 }],
    ['the title data stalled', { file: title.name, stallAt: title.size >> 1 }],
    ['the title data stalled at its start', { file: title.name, stallAt: 0 }],
    ['the poster (the title picture) missing', { file: title.picture.poster, status: 404 }],
    ['the poster stalled', { file: title.picture.poster, stallAt: title.picture.size >> 1 }],
    ['a half-uploaded play data file of the right length', { file: firstPiece.name, zeroFrom: firstPiece.size >> 1 }],
    ['firstbell.js missing', { file: 'firstbell.js', status: 404 }],
    ['firstbell.wasm\'s last piece missing', { file: lastWasm.name, status: 404 }],
    ['page.js missing', { file: 'page.js', status: 404 }],
    ['the manifest missing', { file: 'firstbell-files.json', status: 404 }],
    ['the font cut short', { file: fontMiddle.name, cutAt: fontMiddle.at }],
    ['the font truncated, the file\'s length as ever', { file: fontMiddle.name, zeroFrom: fontMiddle.at }],
    ['the font stalled', { file: fontMiddle.name, stallAt: fontMiddle.at }],
    ['an AudioContext that throws', null, (page) => page.addInitScript(() => {
      window.AudioContext = window.webkitAudioContext = function () { throw new Error('no sound here'); };
    })],
    ['the page\'s per-frame hook throwing', null, null, async (page) => {
      await page.waitForFunction(() => window.driver.firstFrameAt > 0, null, { timeout: 30000 });
      await page.evaluate(() => {
        window.Module.onGameFrame = () => { throw new Error('a broken hook'); };
      });
      return Date.now();
    }],
  ];
  for (const [name, fault, before, act] of cases) {
    server.faultAt = 0;
    const game = await openGame(phone(844, 390), { mode: 'keys', fault, before, firstHold: 0 });
    // Enter on the title brings the opening message, which needs the font.
    let since = game.start;
    if (act) since = await act(game.page);
    let shown = false;
    const deadline = Date.now() + 40000;
    while (Date.now() < deadline) {
      shown = await game.page.evaluate(() => {
        const f = document.getElementById('failed');
        const b = document.getElementById('retry');
        return !f.hidden && b.getBoundingClientRect().width > 0 && !!document.getElementById('failure').textContent;
      }).catch(() => false);
      if (shown) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    if (server.faultAt) since = server.faultAt;
    const took = (Date.now() - since) / 1000;
    const text = await game.page.evaluate(() => document.getElementById('failure').textContent).catch(() => '');
    if (shots && name === cases[0][0]) shot('failed', await game.page.screenshot());
    check(`${name}: the failure shows with the reload button within 15 s`, shown && took <= 15,
          `${shown ? `${took.toFixed(1)} s` : 'never'}: ${text}`);
    await game.close();
  }
  server.fault = null;
}

// --- the figures on a phone's network and CPU ---------------------------------------------------
const PROFILE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const KIB = 1024;
// The targets on this profile, each with its figure. A time is asserted
// only on a machine with nothing much beside the test (the load average
// under half the cores): elsewhere other work slows the browser, and the
// figure is printed alone. The bytes are asserted wherever the test runs.
const TARGETS = {
  poster: { most: 2.5, unit: 's', what: 'the poster on screen' },
  title: { most: 4, unit: 's', what: 'the game\'s title taking keys' },
  bytes: { most: 600, unit: 'KB', what: 'over the wire before the title' },
  second: { most: 1, unit: 's', what: 'the second visit, offline, the title taking keys' },
};
function target(name, how, value) {
  const t = TARGETS[name];
  const ok = value <= t.most;
  const said = `${t.what} ${value.toFixed(t.unit === 's' ? 2 : 0)} ${t.unit}, target ${t.most} ${t.unit}`;
  if (t.unit === 's' && os.loadavg()[0] >= os.cpus().length / 2) {
    console.log(`${ok ? 'met ' : 'not met'} (not asserted: load average ${os.loadavg()[0].toFixed(1)}) phone profile, ${how}: ${said}`);
  } else {
    check(`phone profile, ${how}: ${said}`, ok);
  }
}
async function slowDown(cdp, network = PROFILE) {
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', network);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}
// Served as a static host serves ('br': the brotli copies beside the
// files, gzip for the rest; 'gzip': the gzip copies, gzip for the rest): the poster on screen (the largest contentful paint), the
// game's own title taking keys, the bytes before it, the largest file as
// sent, Enter on the title to the opening message's text, and frames a
// second in play.
async function figures(encoding) {
  server.encoding = encoding;
  let bytes = 0;
  const sent = new Map();  // request -> [file, bytes as sent]
  const game = await openGame({ ...phone(844, 390), serviceWorkers: 'block' }, {
    mode: 'keys',
    firstHold: 0,
    soundAtOnce: true,  // the player has touched the page
    before: async (page, cdp) => {
      await slowDown(cdp);
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      cdp.on('Network.dataReceived', (e) => { bytes += e.encodedDataLength; });
      cdp.on('Network.responseReceived', (e) => { sent.set(e.requestId, [e.response.url.replace(/.*\//, '') || '/', 0]); });
      cdp.on('Network.loadingFinished', (e) => {
        if (sent.has(e.requestId)) sent.get(e.requestId)[1] = e.encodedDataLength;
      });
    },
  });
  const { page } = game;
  await page.waitForFunction(() => window.driver.interactiveAt > 0, null, { timeout: 120000, polling: 20 });
  const bytesAtTitle = bytes;
  await page.waitForFunction(() => window.driver.textAt > 0, null, { timeout: 120000, polling: 50 });
  // Play: the recorded keys walk on; frames a second over the next 20 s.
  const from = await page.evaluate(() => window.driver.pumps);
  await page.waitForTimeout(20000);
  const run = await page.evaluate((from) => {
    const d = window.driver;
    const waited = new Set(d.waits.map(([p]) => p));
    let frames = 0, time = 0;
    for (let n = from + 1; n < d.frames.length; n++) {
      if (waited.has(n) || waited.has(n + 1)) continue;
      const gap = d.frames[n] - d.frames[n - 1];
      if (gap > 100) continue;
      frames++;
      time += gap;
    }
    // The browser's frame clock over the same stretch.
    const start = d.frames[from], end = d.frames[d.frames.length - 1];
    let ticks = 0, tickTime = 0;
    for (let i = 1; i < d.ticks.length; i++) {
      const gap = d.ticks[i] - d.ticks[i - 1];
      if (d.ticks[i - 1] < start || d.ticks[i] > end || gap > 100) continue;
      ticks++;
      tickTime += gap;
    }
    return { lcp: d.lcp, lcpWhat: d.lcpWhat, title: d.firstFrameAt, lit: d.firstFrameLit,
             interactive: d.interactiveAt,
             enter: d.enterAt, text: d.textAt, fps: frames / (time / 1000), seconds: time / 1000,
             clock: ticks / (tickTime / 1000) };
  }, from);
  const [largest, largestBytes] = [...sent.values()].reduce((a, b) => (b[1] > a[1] ? b : a), ['-', 0]);
  const how = encoding === 'br' ? 'brotli copies' : 'gzip';
  console.log(`figure (phone, ${how}): poster on screen (largest contentful paint, ${run.lcpWhat}) ${(run.lcp / 1000).toFixed(2)} s after navigation`);
  console.log(`figure (phone, ${how}): the game's title taking keys ${(run.interactive / 1000).toFixed(2)} s (its first frame ${(run.title / 1000).toFixed(2)} s)`);
  console.log(`figure (phone, ${how}): ${(bytesAtTitle / 1e3).toFixed(0)} KB over the wire before it`);
  console.log(`figure (phone, ${how}): the largest file as sent ${largest}, ${(largestBytes / KIB).toFixed(0)} KiB`);
  console.log(`figure (phone, ${how}): Enter on the title to the opening message's text ${((run.text - run.enter) / 1000).toFixed(2)} s`);
  console.log(`figure (phone, ${how}): ${run.fps.toFixed(2)} frames a second over ${run.seconds.toFixed(0)} s of play, CPU 4x slower (the browser's frame clock gave ${run.clock.toFixed(2)})`);
  console.log(`figure (phone, ${how}): ${(bytes / 1e6).toFixed(2)} MB over the wire in all by then`);
  check(`phone profile, ${how}: the first frame on the canvas is the title's own, not a blank one over the poster`,
        run.lit > 1000, `${run.lit} lit pixels of the lettering`);
  target('poster', how, run.lcp / 1000);
  target('title', how, run.interactive / 1000);
  target('bytes', how, bytesAtTitle / 1e3);
  check(`phone profile, ${how}: no file over 512 KiB as sent`, largestBytes <= 512 * KIB,
        `${largest}: ${largestBytes} bytes`);
  check(`phone profile, ${how}: the poster is the page's largest paint`, /^poster/.test(run.lcpWhat) || run.lcpWhat === 'canvas',
        run.lcpWhat);
  check(`phone profile, ${how}: no page error`, game.problems.length === 0, game.problems.join('; '));
  await game.close();
  server.encoding = null;
}

// --- offline ------------------------------------------------------------------------------------
// A first play on a server of its own keeps the game (the service worker);
// then the server stops, and a reload on the phone's profile (the network
// gone, the CPU 4x slower) shows the title, taking keys, and plays to the
// clear screen.
async function offline() {
  const own = await serve(site);
  own.encoding = 'br';
  const game = await openGame(phone(844, 390), { mode: 'keys', firstHold: 0, soundAtOnce: true, via: own });
  const { page, cdp } = game;
  try {
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null,
                               { timeout: 120000, polling: 100 });
  } catch (e) {
    check('the first play keeps the game (a service worker controls the page)', false, e.message);
    await game.close();
    own.close();
    return;
  }
  check('the first play keeps the game (a service worker controls the page)', true);
  own.close();
  await slowDown(cdp, { ...PROFILE, offline: true });
  await page.reload({ waitUntil: 'commit' }).catch(() => {});
  await page.waitForFunction(() => window.driver && window.driver.interactiveAt > 0, null,
                             { timeout: 60000, polling: 20 }).catch(() => {});
  const second = await page.evaluate(() => window.driver.interactiveAt).catch(() => 0);
  console.log(`figure (phone, the second visit, offline): the game's title taking keys ${(second / 1000).toFixed(2)} s after navigation`);
  check('offline, the second visit shows the title, taking keys', second > 0, `${(second / 1000).toFixed(2)} s`);
  if (second > 0) target('second', 'brotli copies', second / 1000);
  if (second > 0) {
    await game.holdAt(CLEAR_PUMP, 300000);
    const clear = await game.canvasShot();
    shot('offline-clear', await page.screenshot());
    check('offline, the reload plays to the clear screen', (await meanDifference(page, clear, asset('GameClear.png'))) < 12);
    await game.resume();
  }
  for (const p of game.problems) console.log(`     ${p}`);
  check('offline: no page error', game.problems.length === 0, `${game.problems.length}`);
  await game.close();
}

// --- a new version -------------------------------------------------------------------------------
// A copy of the site, kept by a first play; a start from what is kept
// (version A) plays while the site changes on the server (B: another page
// and another service worker) and the browser brings B's worker in, as it
// looks for one whenever a page starts. The game in progress stays A to its
// clear screen: the page is never reloaded, and what it asks for is A's.
// The next start is B, and A's files go once no page of A is left.
async function newVersion() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'firstbell-site-'));
  fs.cpSync(site, copy, { recursive: true });
  const own = await serve(copy);
  const game = await openGame(phone(844, 390), { mode: 'keys', firstHold: 0, soundAtOnce: true, via: own });
  const { page } = game;
  const kept = () => page.evaluate(async () => (await caches.keys()).filter((n) => n !== 'firstbell-pages'));
  try {
    await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 120000, polling: 100 });
    // A start from what is kept: A.
    await page.reload().catch(() => {});
    await page.waitForFunction(() => window.driver && window.driver.interactiveAt > 0, null, { timeout: 60000 });
    const versionA = await kept();
    await page.evaluate(() => {
      window.sameStart = true;
      navigator.serviceWorker.addEventListener('controllerchange', () => { window.newWorker = true; });
    });
    // The new build on the server: the page marked, the worker's version another.
    const edit = (name, from, to) => {
      const file = path.join(copy, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace(from, to));
      for (const copy of ['br', 'gz']) fs.rmSync(`${file}.${copy}`, { force: true });
    };
    edit('index.html', '<html lang="ja">', '<html lang="ja" data-version="new">');
    edit('sw.js', /"version": "([0-9a-f]+)"/, '"version": "$1-new"');
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(() => window.newWorker, null, { timeout: 60000, polling: 100 });
    const during = await page.evaluate(async () => ({
      same: window.sameStart === true,
      page: document.documentElement.dataset.version || 'A',
      asked: (await (await fetch('index.html')).text()).includes('data-version="new"') ? 'B' : 'A',
      kept: (await caches.keys()).length,
    }));
    check('a new version comes in while a game plays: the game goes on, on its own version',
          during.same && during.page === 'A' && during.asked === 'A',
          `the same page ${during.same}, its version ${during.page}, what it asks for now ${during.asked}`);
    await game.holdAt(CLEAR_PUMP, 300000);
    const clear = await game.canvasShot();
    const still = await page.evaluate(() => window.sameStart === true);
    check('the game in progress plays on to its clear screen, never started again',
          still && (await meanDifference(page, clear, asset('GameClear.png'))) < 12, `the same page ${still}`);
    await game.resume();
    // The next start.
    await page.reload().catch(() => {});
    await page.waitForFunction(() => window.driver && window.driver.interactiveAt > 0, null, { timeout: 60000 });
    const next = await page.evaluate(() => document.documentElement.dataset.version || 'A');
    let versions = await kept();
    for (let i = 0; i < 50 && versions.some((v) => versionA.includes(v)); i++) {
      await page.waitForTimeout(100);
      versions = await kept();
    }
    check('the next start is the new version, and the old one\'s files are gone',
          next === 'new' && versions.length === 1 && !versionA.includes(versions[0]),
          `the next start's version ${next}; kept ${versions.join(', ')} (was ${versionA.join(', ')})`);
  } catch (e) {
    check('a new version comes in while a game plays, and the next start takes it', false, e.message);
  }
  for (const p of game.problems) console.log(`     ${p}`);
  check('a new version: no page error', game.problems.length === 0, `${game.problems.length}`);
  await game.close();
  own.close();
  fs.rmSync(copy, { recursive: true, force: true });
}

// --- the loading cue ----------------------------------------------------------------------------
// With the play data's first piece (the classroom, the font, the tile
// sheets and the pupil's walks) held back, the title comes up and takes
// keys all the same: the sheets and the walks load as the game starts, but
// only play draws them. OK on the title waits for them: the cue shows while
// it does, and goes once the opening message is up; then the pupil walks.
const LOADED_AT_START_FOR_PLAY = ['RuvoImg/Tool.png', 'RuvoImg/Item.png', 'RuvoImg/collisioncheck.png',
  'RuvoImg/Player/PlayerWalk.png', 'RuvoImg/Player/PlayerWalkUp.png', 'RuvoImg/Player/PlayerWalkDown.png'];
const WALKING_PUMP = 40;  // the pupil walks to the right from pump 16
async function loadingCue() {
  const files = JSON.parse(fs.readFileSync(path.join(site, 'firstbell-files.json'), 'utf8'));
  const first = files.parts.find((p) => !p.title && !p.lang).pieces[0].name;
  server.delay[first] = 3500;  // under the 5 s after which a download is tried again
  const unloaded = [];  // what the game could not load, as it says on stderr
  const watch = (page) => page.on('console', (m) => {
    if (/cannot load the/.test(m.text())) unloaded.push(m.text());
  });
  const game = await openGame(phone(844, 390), { mode: 'keys', before: watch });
  const { page } = game;
  await game.holdAt(4);
  const arrived = (paths) => page.evaluate((p) => p.filter((f) => window.Module.firstbellArrived(f)), paths);
  const early = await arrived(LOADED_AT_START_FOR_PLAY);
  check('the title takes keys before the tile sheets and the pupil\'s walks have come', early.length === 0,
        early.length ? `already here: ${early.join(', ')}` : '');
  const before = await page.evaluate(() => document.getElementById('cue').hidden);
  await game.resume();
  let seen = false;
  try {
    await page.waitForFunction(() => !document.getElementById('cue').hidden, null, { timeout: 5000, polling: 50 });
    seen = true;
    shot('loading-cue', await page.screenshot());
  } catch (e) { /* never shown */ }
  await game.holdAt(10, 60000);
  const after = await page.evaluate(() => document.getElementById('cue').hidden);
  check('the loading cue shows while OK on the title waits for the play data, and only then',
        before && seen && after, `before ${!before}, while waiting ${seen}, with the message up ${!after}`);
  await game.resume();
  await game.holdAt(WALKING_PUMP, 60000);
  const missing = LOADED_AT_START_FOR_PLAY.filter((f) => !early.includes(f));
  const late = missing.length - (await arrived(missing)).length;
  for (const p of [...game.problems, ...unloaded]) console.log(`     ${p}`);
  check('once they have come the pupil walks, every picture loaded, with no page error',
        late === 0 && !unloaded.length && !game.problems.length,
        `${late} not come, ${unloaded.length} not loaded, ${game.problems.length} errors`);
  delete server.delay[first];
  await game.close();
}

try {
  if (only.includes('controls')) {
    await controlsComeAndGo();
    await tabletControls(1180, 820, 'tablet');
  }
  if (only.includes('failures')) await failuresShow();
  if (only.includes('touch')) {
    await playByTouch(844, 390, 'landscape');
    await playByTouch(390, 844, 'upright');
  }
  if (only.includes('figures')) {
    await loadingCue();
    await figures('br');
    await figures('gzip');
  }
  if (only.includes('offline')) {
    await offline();
    await newVersion();
  }
} finally {
  await browser.close();
  server.close();
}
endChecks();
