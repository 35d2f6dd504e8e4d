// The JavaScript the game calls in the browser (linked with --js-library):
// every call from the game's C++ into the page goes through here, and every
// name the game and the page share is on emscripten's Module object, written
// down once, here.
//
// Set by the page (packaging/web/page.js) before the game starts; each
// is optional, and a hook that throws stops the game through onGameError:
//   Module.graphicsProcessor   true where WebGL draws on a graphics processor
//                              (found while the game downloads); else the
//                              game draws on the CPU, which works everywhere.
//   Module.firstbellArrived(path)
//                              whether a file of the data that comes after the
//                              title is whole in the file system yet.
//   Module.firstbellFile(path) a promise of that file, settled once it is
//                              there (or can never be: the game then reports
//                              the file missing as it opens it).
//   Module.toggleFullScreen()  the game's Alt+Enter: the page owns full screen.
//   Module.touchControls()     true while the page shows its touch controls,
//                              which send the game the keyboard's keys: from a
//                              touch until a key or a pad's button.
//   Module.onGameFrame()       before each of the game's frames.
//   Module.onGameChoices(choices)
//                              before a frame, when what the last one showed
//                              of the title's or the pause menu's entries has
//                              changed: {menu: 'title' or 'pause', entries:
//                              [{x, y, w, h}, ...] in the picture's own pixels,
//                              top to bottom, cursor: the index of the entry
//                              the cursor is on}, or null once none shows.
//   Module.onGameMessage(text) whenever the message window's text changes:
//                              its lines apart by '\n', '' while none shows.
//   Module.keptGame            what an earlier start of the page kept of its
//                              game (Module.onGameKept), read once as the
//                              game starts; null or absent: nothing.
//   Module.onGameKept(words)   whenever what the game would keep for a start
//                              after a lost page changes: [playing (0 or 1),
//                              the game in play's ten values, the pause menu
//                              snapshot's ten], as integers.
//   Module.onGameForget()      the player quit from the title: keep nothing.
//   Module.settingsText        the player's settings as the desktop's settings
//                              file holds them (src/kit/settings.h), kept by
//                              the page: taken before the game's first pump,
//                              and again whenever the page sets a new text.
//   Module.onGameError(error)  a hook above threw: the game cannot go on.
// Set by the browser tests, which drive the game frame by frame:
//   Module.onGamePump()        before each of the game's pumps, so that key
//                              events sent now are seen by the coming frame; a
//                              promise returned holds the game, its last frame
//                              on screen, until it settles.
//   Module.onGameWait(ms)      before each of the game's waits, with its length.
// Set by the game, for the page and the tests to read:
//   Module.firstbellFrames     how many frames the game has drawn.
//   Module.firstbellCanvas     where the game draws on the CPU: the canvas it
//                              puts the pixels on, and read(x, y, w, h), a
//                              promise of the canvas's pixels there.
//
// The functions' names are the ones the C++ declares (browser.cpp,
// browser_canvas.cpp); those that hand control back to the page until a
// promise settles are in the build's ASYNCIFY_IMPORTS (cmake/web.cmake).
mergeInto(LibraryManager.library, {
  // What the calls below keep between them.
  $FirstbellGame__deps: ['$autoResumeAudioContext'],
  // The sound's AudioContext is made as this file runs, while the
  // WebAssembly still comes down and the page's thread has time: made as the
  // game opens its sound, it held the title's first frame by some 50 ms on a
  // slow phone. SDL takes the context it finds there as its own, and makes
  // one itself where this one could not be made (and says why).
  $FirstbellGame__postset: `
    try {
      const Made = typeof AudioContext !== 'undefined' ? AudioContext
        : typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
      const sdl = Module['SDL2'] = Module['SDL2'] || {};
      if (Made && !sdl.audioContext) {
        sdl.audioContext = new Made();
        autoResumeAudioContext(sdl.audioContext);
      }
    } catch (e) {}`,
  $FirstbellGame: {
    next: 0,          // when the next frame is due (the browser's frame clock)
    fetches: {},      // path -> the promise of a file the game waits for
    hold: null,       // the promise of the tests' pump hook
    choices: null,    // the entries this frame shows (firstbell_show_choices)
    told: 'null',     // the entries last told to the page, as JSON
    // Runs a page hook; one that throws stops the game.
    call: function (hook, ...args) {
      try {
        return Module[hook] ? Module[hook](...args) : undefined;
      } catch (e) {
        if (Module.onGameError) Module.onGameError(e);
        return undefined;
      }
    },
  },

  // Waits for the browser's next frame tick at or after the time the last
  // frame leaves for this one, a sixtieth of a second later: every tick on a
  // 60 Hz display, two or three ticks in turn on a 144 Hz one. A frame late
  // by more than a frame starts a fresh rhythm. While the tab is hidden the
  // browser has no frame ticks, and the game holds here.
  firstbell_wait_for_frame_tick__deps: ['$FirstbellGame'],
  firstbell_wait_for_frame_tick: function () {
    const game = FirstbellGame;
    const frame = 1000 / 60;
    // Asyncify calls this again as the game carries on: all that is done
    // once per frame is done inside.
    return Asyncify.handleAsync(() => new Promise((resolve) => {
      Module.firstbellFrames = (Module.firstbellFrames || 0) + 1;
      const choices = JSON.stringify(game.choices);
      game.choices = null;
      if (choices !== game.told) {
        game.told = choices;
        game.call('onGameChoices', JSON.parse(choices));
      }
      game.call('onGameFrame');
      const tick = (t) => {
        if (t < game.next - 2) {
          requestAnimationFrame(tick);
          return;
        }
        game.next = t - game.next > frame ? t + frame : game.next + frame;
        resolve();
      };
      requestAnimationFrame(tick);
    }));
  },

  // The next frame goes at the first tick from two milliseconds before it is due.
  firstbell_ms_until_frame_tick__deps: ['$FirstbellGame'],
  firstbell_ms_until_frame_tick: function () {
    const next = FirstbellGame.next;
    return next > 0 ? next - 2 - performance.now() : 0;
  },

  firstbell_webgl_on_graphics_processor: function () {
    return Module.graphicsProcessor === true ? 1 : 0;
  },

  // A file of the data that comes after the title: asked for once, and
  // waited for. A page that brings no such data has every file from the start.
  firstbell_start_fetch__deps: ['$FirstbellGame'],
  firstbell_start_fetch: function (path) {
    const name = UTF8ToString(path);
    const fetches = FirstbellGame.fetches;
    if (!fetches[name]) fetches[name] = Module.firstbellFile ? Module.firstbellFile(name) : Promise.resolve();
  },
  firstbell_await_fetch__deps: ['$FirstbellGame'],
  firstbell_await_fetch: function (path) {
    const fetched = FirstbellGame.fetches[UTF8ToString(path)];
    return Asyncify.handleAsync(() => Promise.resolve(fetched).catch(() => {}));
  },
  firstbell_file_arrived: function (path) {
    return !Module.firstbellArrived || Module.firstbellArrived(UTF8ToString(path)) ? 1 : 0;
  },

  // The canvas's height on the page in CSS pixels (the page scales it): the
  // texts are drawn larger where it is small.
  firstbell_canvas_css_height: function () {
    const canvas = Module.canvas;
    return canvas ? canvas.getBoundingClientRect().height : 0;
  },

  // The message window's text once it changes ('' for none; lines apart by
  // '\n'), in the game's language.
  firstbell_show_message__deps: ['$FirstbellGame'],
  firstbell_show_message: function (text) {
    FirstbellGame.call('onGameMessage', UTF8ToString(text));
  },

  firstbell_ask_for_full_screen__deps: ['$FirstbellGame'],
  firstbell_ask_for_full_screen: function () {
    FirstbellGame.call('toggleFullScreen');
  },

  firstbell_touch_controls_shown__deps: ['$FirstbellGame'],
  firstbell_touch_controls_shown: function () {
    return FirstbellGame.call('touchControls') ? 1 : 0;
  },

  // Whether the page's sound runs: browsers start it only after a key, a
  // click or a touch, and the page suspends it while the tab is hidden.
  firstbell_page_sound_runs: function () {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    return ctx && ctx.state === 'running' ? 1 : 0;
  },

  // The page's captions switch (page.js): 1 on, 0 off, -1 where it leaves
  // the choice to the game.
  firstbell_page_captions__deps: ['$FirstbellGame'],
  firstbell_page_captions: function () {
    const asked = FirstbellGame.call('firstbellCaptions');
    return asked === 'on' ? 1 : asked === 'off' ? 0 : -1;
  },

  // The title's (menu 1) or the pause menu's (2) entries this frame, each
  // four ints x, y, w, h; told to the page before the next frame.
  firstbell_show_choices__deps: ['$FirstbellGame'],
  firstbell_show_choices: function (menu, boxes, count, cursor) {
    const entries = [];
    for (let i = 0; i < count; i++) {
      const at = (boxes >> 2) + i * 4;
      entries.push({ x: HEAP32[at], y: HEAP32[at + 1], w: HEAP32[at + 2], h: HEAP32[at + 3] });
    }
    FirstbellGame.choices = { menu: menu === 1 ? 'title' : 'pause', entries, cursor };
  },

  // The tests' hooks (above): 1 when the pump's hook handed back a promise
  // to hold for.
  firstbell_tell_page_pump__deps: ['$FirstbellGame'],
  firstbell_tell_page_pump: function () {
    const hold = FirstbellGame.call('onGamePump');
    if (!hold || typeof hold.then !== 'function') return 0;
    FirstbellGame.hold = hold;
    return 1;
  },
  firstbell_hold_for_page__deps: ['$FirstbellGame'],
  firstbell_hold_for_page: function () {
    const game = FirstbellGame;
    return Asyncify.handleAsync(() => Promise.resolve(game.hold).catch((e) => {
      if (Module.onGameError) Module.onGameError(e);
    }).finally(() => {
      game.hold = null;
    }));
  },
  firstbell_tell_page_wait__deps: ['$FirstbellGame'],
  firstbell_tell_page_wait: function (ms) {
    FirstbellGame.call('onGameWait', ms);
  },

  // The CPU's drawing onto the page's canvas (browser_canvas.cpp). The
  // pixels are bytes red, green, blue, alpha, as the canvas takes them; the
  // screen starts cleared opaque and blending keeps it so (to a step or two
  // of rounding).
  //
  // Where the browser can, the canvas is handed to a worker of its own
  // (OffscreenCanvas), and each put sends it the rows of the part drawn since.
  // The browser makes a copy of the whole 1920x1080 canvas for the screen in
  // every frame that changes it, however small the change; on the worker that
  // copy is off the game's thread, where it took half of a slow phone's frame.
  // Elsewhere the game's thread puts on the canvas itself, from a view of the
  // game's memory made anew when that memory grows (which moves it) or the
  // pixels move.
  firstbell_put_pixels: function (pixels, w, h, x, y, partW, partH) {
    const canvas = Module.canvas;
    let put = Module.firstbellCanvas;
    if (!put || put.canvas !== canvas) {
      put = Module.firstbellCanvas = { canvas };
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      x = 0;
      y = 0;
      partW = w;
      partH = h;
      // A page whose rules forbid such a worker keeps the canvas itself.
      try {
        if (typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function' ||
            !canvas.transferControlToOffscreen) {
          throw new Error('no worker of its own');
        }
        const code = [
          'let context;',
          'onmessage = (e) => {',
          '    const m = e.data;',
          '    if (m.canvas) context = m.canvas.getContext("2d");',
          '    else if (m.read) postMessage(context.getImageData(...m.read).data);',
          '    else context.putImageData(new ImageData(m.bytes, m.w, m.h), m.x, m.y);',
          '};',
        ].join('\n');
        put.worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
        put.worker.onerror = (e) => {
          if (Module.onGameError) Module.onGameError(e);
        };
        const offscreen = canvas.transferControlToOffscreen();
        put.worker.postMessage({ canvas: offscreen }, [offscreen]);
        const replies = [];
        put.worker.onmessage = (e) => replies.shift()(e.data);
        put.read = (x, y, w, h) => new Promise((resolve) => {
          replies.push(resolve);
          put.worker.postMessage({ read: [x, y, w, h] });
        });
      } catch (e) {
        if (put.worker) put.worker.terminate();
        put.worker = null;
        put.context = canvas.getContext('2d');
        put.read = (x, y, w, h) => Promise.resolve(put.context.getImageData(x, y, w, h).data);
      }
    }
    if (partW <= 0 || partH <= 0) return;
    if (put.worker) {
      const row = partW * 4;
      let bytes;
      if (partW === w) {
        // Whole rows lie one after the other: one copy.
        const from = pixels + y * w * 4;
        bytes = new Uint8ClampedArray(HEAPU8.buffer.slice(from, from + row * partH));
      } else {
        bytes = new Uint8ClampedArray(row * partH);
        for (let r = 0; r < partH; r++) {
          const from = pixels + ((y + r) * w + x) * 4;
          bytes.set(HEAPU8.subarray(from, from + row), r * row);
        }
      }
      put.worker.postMessage({ bytes, x, y, w: partW, h: partH }, [bytes.buffer]);
      return;
    }
    if (put.buffer !== HEAPU8.buffer || put.pixels !== pixels || put.w !== w || put.h !== h) {
      put.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
      Object.assign(put, { buffer: HEAPU8.buffer, pixels, w, h });
    }
    put.context.putImageData(put.image, 0, 0, x, y, partW, partH);
  },

  // A game kept for the next start (kept_game.cpp): `count` integers.
  firstbell_tell_page_kept__deps: ['$FirstbellGame'],
  firstbell_tell_page_kept: function (words, count) {
    FirstbellGame.call('onGameKept', Array.from(HEAP32.subarray(words >> 2, (words >> 2) + count)));
  },
  // 1 with the kept integers written at `words`, where the page has them in
  // the shape the game gives them; the page's copy is taken once.
  firstbell_take_page_kept: function (words, count) {
    const kept = Module.keptGame;
    Module.keptGame = null;
    if (!Array.isArray(kept) || kept.length !== count) return 0;
    if (!kept.every((v) => Number.isInteger(v) && v >= -2147483648 && v <= 2147483647)) return 0;
    HEAP32.set(kept, words >> 2);
    return 1;
  },
  // The page's settings text into `buffer` (`size` bytes): its length in
  // bytes, or -1 where the page has set no text since the last one taken.
  firstbell_take_page_settings__deps: ['$FirstbellGame'],
  firstbell_take_page_settings: function (buffer, size) {
    const text = Module.settingsText;
    if (typeof text !== 'string' || text === FirstbellGame.settingsTaken) return -1;
    FirstbellGame.settingsTaken = text;
    const bytes = lengthBytesUTF8(text);
    if (bytes + 1 > size) return size;  // longer than any settings file: refused as too large
    stringToUTF8(text, buffer, size);
    return bytes;
  },
  firstbell_tell_page_forget__deps: ['$FirstbellGame'],
  firstbell_tell_page_forget: function () {
    FirstbellGame.call('onGameForget');
  },

  // SDL sizes the canvas down as it closes the window, which a canvas handed
  // to a worker refuses: a plain copy of the element takes its place.
  firstbell_release_canvas: function () {
    const put = Module.firstbellCanvas;
    Module.firstbellCanvas = null;
    if (!put || !put.worker) return;
    put.worker.terminate();
    const plain = put.canvas.cloneNode(false);
    put.canvas.replaceWith(plain);
    Module.canvas = plain;
  },
});
