// The page's language, and the game's: "?lang=en" or "?lang=ja" in the
// address, else the choice made with the 日本語 / English switch (kept in
// localStorage), else the browser's languages, the first of them the game
// speaks; Japanese where none is. The game gets it as "--lang" (page.js).
// Loaded before page.js, which takes its words from here.
'use strict';
(function () {
  const KEY = 'firstbell-lang';
  const SPOKEN = ['ja', 'en'];
  // English for each of the page's Japanese words.
  const ENGLISH = {
    '音はクリックかキーを押すと鳴ります': 'Sound starts with a click or a key press',
    '全画面 (Alt+Enter)': 'Full screen (Alt+Enter)',
    '全画面': 'Full screen',
    'ゲームを終了しました': 'The game has ended',
    'もう一度あそぶ': 'Play again',
    'ゲームを始められませんでした': 'The game could not start',
    '読みなおす': 'Reload',
    'ゲームが止まりました': 'The game has stopped',
    '準備しています': 'getting ready',
    '読み込んでいます': 'Loading',
    '言語': 'Language',
    '字幕': 'Captions',
    '追われているときの字幕': 'Captions while something chases you',
    '音は画面に触れると鳴ります': 'Sound starts when you touch the screen',
    '横向きにすると大きく映ります': 'Turn the phone sideways for a larger picture',
    '十字キー': 'Direction pad',
    '決定': 'OK',
    '決定 (Enter)': 'OK (Enter)',
    'メニュー (Esc)': 'Menu (Esc)',
    'ゲームが止まりました。読みなおしてください。': 'The game has stopped. Please reload.',
    'ゲームのデータが届きませんでした。通信のよいところで読みなおしてください。':
      "The game's data did not arrive. Please reload where the connection is better.",
    'ゲームのデータが正しく届きませんでした。読みなおしてください。':
      "The game's data arrived damaged. Please reload.",
    'このブラウザでは、遊んでいる途中のゲームを残せません':
      'This browser cannot keep a game in progress for later',
    '設定': 'Settings',
    '音楽の音量': 'Music volume',
    '効果音の音量': 'Effects volume',
    '文字の大きさ': 'Text size',
    '自動': 'Automatic',
    '1倍': '1x',
    '1.5倍': '1.5x',
    '2倍': '2x',
    '十字キーの位置': 'Direction pad',
    '左': 'Left',
    '右': 'Right',
    'タッチ操作の大きさ': 'Touch controls\' size',
    '初期設定に戻す': 'Back to the defaults',
    '初期設定に戻しました': 'Everything is back to the defaults',
    '閉じる': 'Close',
    'このブラウザでは設定を残せません。このページを開いている間だけ有効です。':
      'This browser cannot keep settings: they hold while this page is open.',
    // The keys' and the pad's rows, in the desktop panel's words (po/en.po).
    '追跡の字幕': 'Chase captions',
    '表示する': 'On',
    '表示しない': 'Off',
    'キーとパッドのボタン': 'Keys and pad buttons',
    '移動:上': 'Walk up',
    '移動:下': 'Walk down',
    '移動:左': 'Walk left',
    '移動:右': 'Walk right',
    'アクション(Enter)': 'Act (Enter)',
    'アクション(Space)': 'Act (Space)',
    'メニュー(Esc)': 'Pause menu (Esc)',
    'W/A/S/Dでも移動する': 'Walk with W/A/S/D too',
    'パッド:アクション': 'Pad: act',
    'パッド:メニュー': 'Pad: pause menu',
    '下のボタン': 'Bottom',
    '右のボタン': 'Right',
    '左のボタン': 'Left',
    '上のボタン': 'Top',
    'スタート': 'Start',
    '左スティック': 'Left stick',
    '右スティック': 'Right stick',
    '足す': 'Add one',
    '外す': 'Take away',
    'キーを押してください(Escで取り消し)': 'Press a key (Esc to cancel)',
    'パッドのボタンを押してください(Escで取り消し)': 'Press a pad button (Esc to cancel)',
    'そのキーはもう使われています': 'That one is in use already',
    'そのボタンはもう使われています': 'That button is in use already',
    'そのキーは使えません': 'That key cannot be used',
    'そのボタンは使えません': 'That button cannot be used',
    '最後のひとつは外せません': 'The last one cannot be taken away',
    'W/A/S/Dはもう使われています': 'W, A, S and D are in use already',
  };

  // "en" for "en", "en-US", "EN_gb"; "" for anything else.
  function codeOf(tag) {
    const m = /^([a-z]{2,3})(?:[-_.@].|$)/i.exec(String(tag || '').trim());
    return m ? m[1].toLowerCase() : '';
  }
  function choose(asked, remembered, languages) {
    for (const tag of [asked, remembered, ...(languages || [])]) {
      const code = codeOf(tag);
      if (SPOKEN.includes(code)) return code;
    }
    return 'ja';
  }

  let remembered = null;
  try { remembered = localStorage.getItem(KEY); } catch (e) { /* storage off */ }
  const asked = new URLSearchParams(location.search).get('lang');
  const lang = choose(asked, remembered,
                      navigator.languages && navigator.languages.length ? navigator.languages
                                                                        : [navigator.language]);
  const t = (text) => (lang === 'ja' ? text : (ENGLISH[text] || text));
  window.firstbellLanguage = { lang, t, choose };

  // The page's own words, as index.html has them.
  document.documentElement.lang = lang;
  if (lang !== 'ja') {
    const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walk.nextNode(); n; n = walk.nextNode()) {
      const text = n.nodeValue.trim();
      if (ENGLISH[text]) n.nodeValue = n.nodeValue.replace(text, ENGLISH[text]);
    }
    for (const el of document.querySelectorAll('[title], [aria-label]')) {
      for (const a of ['title', 'aria-label']) {
        if (el.hasAttribute(a)) el.setAttribute(a, t(el.getAttribute(a)));
      }
    }
  }

  // The switch, outside the picture: the game starts again in the language
  // chosen, and the page remembers it; where storage refuses, the address
  // carries the choice. The page shows the switch only where a new start
  // loses nothing (page/controls.js): while the game loads and on its title.
  function switchTo(code) {
    if (code === lang) return;
    const url = new URL(location.href);
    url.searchParams.delete('lang');
    try {
      localStorage.setItem(KEY, code);
    } catch (err) {
      url.searchParams.set('lang', code);
    }
    location.replace(url.href);
  }
  const box = document.createElement('div');
  box.id = 'lang';
  box.setAttribute('role', 'group');
  box.setAttribute('aria-label', t('言語'));
  for (const [code, name] of [['ja', '日本語'], ['en', 'English']]) {
    const b = document.createElement('button');
    b.type = 'button';
    b.lang = code;
    b.textContent = name;
    b.setAttribute('aria-pressed', String(code === lang));
    // A click; a finger lifted on it, which counts while another finger
    // holds the pad (the browser makes no click of such a touch); Enter or
    // Space on it, which never reach the game.
    b.addEventListener('click', (e) => {
      e.currentTarget.blur();  // Enter and Space are the game's
      switchTo(code);
    });
    b.addEventListener('pointerup', (e) => {
      if (e.pointerType !== 'mouse' && b.contains(document.elementFromPoint(e.clientX, e.clientY))) switchTo(code);
    });
    b.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' && e.key !== ' ') return;
      e.preventDefault();
      e.stopPropagation();
      switchTo(code);
    });
    box.appendChild(b);
  }
  document.getElementById('stage').appendChild(box);
})();
