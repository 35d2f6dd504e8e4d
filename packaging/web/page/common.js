// What every part of the page shares: its words in the page's language,
// the elements by id, and where the game is.

// Every word the page shows a player, in Japanese; lang.js gives the other
// languages' words for them.
const PAGE_TEXTS = {
  preparing: '準備しています',
  loading: '読み込んでいます',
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
  cannotKeep: 'このブラウザでは、遊んでいる途中のゲームを残せません',
  settings: '設定',
  musicVolume: '音楽の音量',
  effectsVolume: '効果音の音量',
  textSize: '文字の大きさ',
  auto: '自動',
  times1: '1倍',
  times15: '1.5倍',
  times2: '2倍',
  padSide: '十字キーの位置',
  left: '左',
  right: '右',
  touchSize: 'タッチ操作の大きさ',
  language: '言語',
  defaults: '初期設定に戻す',
  backToDefaults: '初期設定に戻しました',
  close: '閉じる',
  cannotKeepSettings: 'このブラウザでは設定を残せません。このページを開いている間だけ有効です。',
  captions: '字幕',
  captionsLabel: '追われているときの字幕',
};

// The page's language and its words (lang.js).
export const language = window.firstbellLanguage || { lang: 'ja', t: (text) => text };
export const T = Object.fromEntries(Object.entries(PAGE_TEXTS).map(([k, v]) => [k, language.t(v)]));

export const $ = (id) => document.getElementById(id);

// Where the game is: `started` once it has shown its first frame, `ended`
// once it has ended or failed; `controls`: the on-screen controls show.
export const game = { started: false, ended: false, controls: false };
