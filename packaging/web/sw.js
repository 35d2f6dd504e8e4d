// The service worker: it keeps the whole game in the browser once it has
// been played, so that the next start needs no network, and answers the
// page from what it keeps.
//
// The build writes the site into SITE (tools/build/web/finish_site.py): its
// version, the files every start needs and each language's data. The page
// registers this worker with its language (sw.js?lang=en) once all the
// game's data has come down, so that keeping it never slows the game's own
// downloads.
//
// A new version is taken at the next start, never in the middle of a game:
// its worker keeps the new files beside the old ones and takes over at
// once, but each page is answered from the version it started with (PAGES
// says which, for every page started from what is kept), and a version's
// files go only once no page of it is left. The browser looks for a new
// worker whenever a page starts, and may bring one in while a game plays.
'use strict';

const SITE = "@FIRSTBELL_SITE@";
const CACHE = `firstbell-${SITE.version}`;
const lang = new URL(self.location.href).searchParams.get('lang');
const FILES = [...new Set([...SITE.common, ...(SITE.languages[lang] || SITE.languages.ja)])];
// Which version each page started with, kept where every version of this
// worker finds it (a worker may be stopped and started again at any time).
const PAGES = new Request('firstbell-pages.json');
const PAGES_CACHE = 'firstbell-pages';

let known = null;  // what this worker has read or written of PAGES
async function pages() {
  if (!known) {
    const kept = await (await caches.open(PAGES_CACHE)).match(PAGES);
    known = kept ? await kept.json().catch(() => ({})) : {};
  }
  return known;
}
// Changes what is kept of the pages one change at a time.
let writing = Promise.resolve();
function changePages(change) {
  writing = writing.then(async () => {
    const now = { ...await pages() };
    change(now);
    known = now;
    await (await caches.open(PAGES_CACHE)).put(PAGES, new Response(JSON.stringify(now),
      { headers: { 'Content-Type': 'application/json' } }));
    return now;
  }).catch(() => known || {});
  return writing;
}
// Forgets the pages that are gone, and the versions that no page uses now.
async function tidy() {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((c) => c.id));
  const now = await changePages((p) => {
    for (const id of Object.keys(p)) if (!open.has(id)) delete p[id];
  });
  const used = new Set([CACHE, ...Object.values(now)]);
  for (const name of await caches.keys()) {
    if (name.startsWith('firstbell-') && name !== PAGES_CACHE && !used.has(name)) await caches.delete(name);
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // Asked of the server again (an unchanged file costs a 304): the
    // browser's own cache may hold another version's file of the same name.
    cache.addAll(FILES.map((name) => new Request(name, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim().then(tidy));
});

// A page that has started says so: the page it replaced is gone by then.
self.addEventListener('message', (event) => {
  if (event.data === 'started') event.waitUntil(tidy());
});

// A start takes this version, and keeps it for as long as the page lives;
// what is kept answers at once, and the rest (and a download that goes on
// from where it broke off, with a Range) goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || request.headers.has('range')) return;
  if (new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    let version = CACHE;
    if (request.mode === 'navigate') {
      const id = event.resultingClientId;
      if (id) event.waitUntil(changePages((p) => { p[id] = CACHE; }));
    } else if (event.clientId) {
      version = (await pages())[event.clientId] || CACHE;
    }
    const key = request.mode === 'navigate' ? 'index.html' : request;
    const kept = await caches.match(key, { cacheName: version, ignoreSearch: true, ignoreVary: true });
    return kept || fetch(request);
  })());
});
