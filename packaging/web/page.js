// The page around the game: the loading bar, the note until sound may start,
// full screen, holding the sound while the tab is hidden, and what shows once
// the game has ended. The game itself is firstbell.js (emscripten's loader),
// which reads its settings from the Module object made here.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  // The page's words in its language (lang.js).
  const language = window.firstbellLanguage || { lang: 'ja', t: (text) => text };
  const T = language.t;
  const stage = $('stage');
  const canvas = $('canvas');
  let started = false;   // the game has shown its first frame
  let ended = false;
  let gesture = false;   // a key or click: the browser lets sound play from now on
  let lastError = '';

  // The data's download, then the game getting its pictures and sounds
  // ready before the title.
  function showProgress(share) {
    const percent = Math.floor(Math.max(0, Math.min(1, share)) * 100);
    $('fill').style.width = percent + '%';
    $('percent').textContent = percent < 100 ? percent + '%' : '100% · ' + T('準備しています');
  }

  function audio() {
    return window.Module.SDL2 && window.Module.SDL2.audioContext;
  }

  // The note shows from the first frame until sound has started.
  function updateSoundNote() {
    const ctx = audio();
    $('sound').hidden = !started || ended || gesture || !ctx || ctx.state === 'running';
  }

  function resumeSound() {
    const ctx = audio();
    if (ctx && ctx.state === 'suspended' && gesture && !document.hidden) {
      ctx.resume().then(updateSoundNote, () => {});
    }
    updateSoundNote();
  }

  for (const type of ['keydown', 'mousedown', 'pointerdown', 'touchstart']) {
    window.addEventListener(type, () => {
      gesture = true;
      resumeSound();
    }, { capture: true });
  }

  // Arrow keys and Space play the game; they never scroll the page.
  const scrollKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space',
                              'PageUp', 'PageDown', 'Home', 'End']);
  window.addEventListener('keydown', (e) => {
    if (scrollKeys.has(e.code)) e.preventDefault();
  }, { capture: true });

  // A hidden tab holds the game (the browser has no frames for it) and its
  // sound. Losing focus holds both in the game itself.
  document.addEventListener('visibilitychange', () => {
    const ctx = audio();
    if (!ctx) return;
    if (document.hidden) {
      if (ctx.state === 'running') ctx.suspend().catch(() => {});
    } else {
      resumeSound();
    }
  });

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }
  $('fullscreen').addEventListener('click', (e) => {
    toggleFullScreen();
    e.currentTarget.blur();  // Enter and Space are the game's
  });

  $('again').addEventListener('click', () => location.reload());
  $('retry').addEventListener('click', () => location.reload());

  function fail(text) {
    if (ended) return;
    ended = true;
    $('loading').hidden = true;
    $('failure').textContent = text;
    $('failed').hidden = false;
    updateSoundNote();
  }

  // Found out while the game downloads, so that its start need not wait for
  // it: whether WebGL draws on a graphics processor rather than a software
  // rasteriser (no WebGL, one with a major performance caveat, SwiftShader,
  // llvmpipe). The game asks for the answer (browser.cpp).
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

  window.Module = {
    canvas,
    arguments: ['--lang', language.lang],
    graphicsProcessor: hasGraphicsProcessor(),
    // The data file's download: "Downloading data... (loaded/total)".
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) showProgress(Number(m[1]) / Number(m[2]));
    },
    print(text) { console.log(text); },
    printErr(text) {
      lastError = text;
      console.warn(text);
    },
    // Called by the game before each frame (browser.cpp).
    onGameFrame() {
      const ctx = audio();
      if (ctx && !ctx.watched) {
        ctx.watched = true;
        ctx.addEventListener('statechange', updateSoundNote);
      }
      if (!started) {
        started = true;
        showProgress(1);
        $('loading').hidden = true;
      }
      updateSoundNote();
    },
    toggleFullScreen,
    // "おわる" on the title, or a game that could not start.
    onExit(status) {
      if (status !== 0) {
        fail(lastError || T('ゲームを始められませんでした'));
        return;
      }
      ended = true;
      $('loading').hidden = true;
      $('ended').hidden = false;
      updateSoundNote();
      $('again').focus();
    },
    onAbort() {
      fail(T('ゲームが止まりました'));
    },
  };
})();
