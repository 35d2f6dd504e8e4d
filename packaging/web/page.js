// The page around the game: it downloads the game and its data, shows the
// loading bar, the on-screen controls of touch screens, the note until sound
// may start, full screen, holds the sound while the tab is hidden, keeps the
// screen awake while the game plays, and shows what happens when the game
// ends or something fails. The game itself is firstbell.js (emscripten's
// loader) and firstbell.wasm, which read their settings and the page's
// hooks from the Module object made here; src/kit/sdl/browser/library.js
// says what each of the hooks is for.
//
// Its parts: page/common.js (the page's words, what the parts share),
// page/loading.js, page/cue.js (the loading cue while the game waits for
// its data), page/controls.js (touch and keys), page/layout.js,
// page/session.js (failures, sound, wake lock, full screen), page/keep.js (a
// game kept in the browser's storage for a start after a lost page),
// page/offline.js (the game kept for play without a network, new versions),
// page/message.js (the message's text below an upright phone's picture),
// page/settings.js (the player's settings, their panel and their storage).
import { $, T, game, language } from './page/common.js';
import { choicesShown, padPressed, showControls, stepTowardsChoice } from './page/controls.js';
import { cueFrame, watchFile } from './page/cue.js';
import { layout } from './page/layout.js';
import { showMessage } from './page/message.js';
import { bringTheRest, fileArrived, fileComing, showProgress, startLoading, writeTitleFiles } from './page/loading.js';
import { keepTheGame, tellTheWorker } from './page/offline.js';
import { fail, failed, keepAwake, toggleFullScreen, updateSoundNote } from './page/session.js';
import { keepHooks, loadKept } from './page/keep.js';
import { captions, chooseCaptions, holdIfSettingsOpen, onSettingsChange, pageCaptions, settingsText } from './page/settings.js';

window.firstbellPage = true;
tellTheWorker();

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

// --- captions ----------------------------------------------------------------
// The chase's caption, which the game draws: the settings' choice
// (page/settings.js, where "?captions=on" or "off" in the address asks for
// it for a visit), else the game's own (wherever the page's sound does not
// run). The 字幕 switch beside the language's turns it on, and back to the
// game's choice, as the panel's row does; each shows what the other chose.
// The game asks every frame (Module.firstbellCaptions).
if ($('lang')) {
  const b = document.createElement('button');
  b.type = 'button';
  b.id = 'captions';
  b.textContent = T.captions;
  b.setAttribute('aria-label', T.captionsLabel);
  const show = () => b.setAttribute('aria-pressed', String(captions() === 'on'));
  show();
  onSettingsChange(show);
  b.addEventListener('click', (e) => {
    e.currentTarget.blur();  // Enter and Space are the game's
    chooseCaptions(captions() === 'on' ? 'auto' : 'on');
  });
  $('lang').appendChild(b);
}

showControls(window.matchMedia('(pointer: coarse)').matches);
layout();
onSettingsChange(layout);

const loaded = startLoading();
loaded.catch(failed);
const kept = loadKept();

// Found out while the game downloads, so that its start need not wait for
// it: whether WebGL draws on a graphics processor rather than a software
// rasteriser (no WebGL, one with a major performance caveat, SwiftShader,
// llvmpipe).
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
  if (!game.started) noStart = setTimeout(() => { if (!game.started) fail(T.failed); }, 12000);
}, () => {});

let lastError = '';
window.Module = {
  canvas: $('canvas'),
  arguments: ['--lang', language.lang],
  graphicsProcessor: hasGraphicsProcessor(),
  settingsText: settingsText(),
  // The WebAssembly: compiled as it came down.
  instantiateWasm(imports, receive) {
    loaded.then(({ wasm }) => wasm)
      .then((m) => WebAssembly.instantiate(m, imports))
      .then((instance) => receive(instance), failed);
    return {};
  },
  // The title's files in the game's file system before it starts, and the
  // rest's first bytes.
  // A game kept by an earlier start of the page, taken as the game starts.
  preRun: [() => {
    const M = window.Module;
    M.addRunDependency('firstbell-title');
    loaded.then(async ({ data, titleFiles }) => {
      await data;
      writeTitleFiles(titleFiles);
      M.removeRunDependency('firstbell-title');
    }).catch(failed);
    M.addRunDependency('firstbell-kept');
    kept.then((words) => {
      M.keptGame = words;
      M.removeRunDependency('firstbell-kept');
    });
  }],
  ...keepHooks,
  firstbellArrived: fileArrived,
  firstbellFile: (path) => watchFile(path, fileArrived(path), fileComing(path)),
  firstbellCaptions: pageCaptions,
  print(text) { console.log(text); },
  printErr(text) {
    lastError = text;
    console.warn(text);
  },
  onGameMessage: showMessage,
  onGameFrame() {
    if (!game.started) {
      game.started = true;
      clearTimeout(noStart);
      showProgress(1);
      $('loading').hidden = true;
      keepAwake();
      holdIfSettingsOpen();
      loaded.then(({ rest }) => bringTheRest(rest)).then(keepTheGame, failed);
    }
    cueFrame();
    if (padPressed()) showControls(false);
    stepTowardsChoice();
    updateSoundNote();
  },
  onGameChoices: choicesShown,
  onGameError(e) {
    console.warn('firstbell: a page hook failed:', e);
    fail(T.stopped);
  },
  toggleFullScreen,
  // While the controls show, the keys are the player's touches (the game's
  // key help names the controls then).
  touchControls: () => game.controls,
  // "おわる" on the title, or a game that could not start.
  onExit(status) {
    if (status !== 0) {
      console.warn('firstbell: the game ended with', status, lastError);
      fail(game.started ? T.stopped : T.failed);
      return;
    }
    game.ended = true;
    keepAwake();
    showControls(false);
    $('loading').hidden = true;
    $('ended').hidden = false;
    updateSoundNote();
    layout();
    $('again').focus();
  },
  onAbort() {
    fail(game.started ? T.stopped : T.failed);
  },
};
