// The service worker: it keeps the whole game in the browser once it has
// been played, so that the next start needs no network, and answers the
// page from what it keeps.
//
// The build writes the site into SITE (tools/build/web/finish_site.py): its
// version, the files every start needs and each language's data. The page
// registers this worker with its language (sw.js?lang=en) once all the
// game's data has come down, so that keeping it never slows the game's own
// downloads. A new version installs beside the old one and waits; the page
// lets it take over only as it starts, before the game does (app.js):
// a game in progress keeps the files it started with.
'use strict';

const SITE = "@FIRSTBELL_SITE@";
const CACHE = `firstbell-${SITE.version}`;
const lang = new URL(self.location.href).searchParams.get('lang');
const FILES = [...new Set([...SITE.common, ...(SITE.languages[lang] || SITE.languages.ja)])];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // Asked of the server again (an unchanged file costs a 304): the
    // browser's own cache may hold another version's file of the same name.
    cache.addAll(FILES.map((name) => new Request(name, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('firstbell-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// What is kept answers at once; the rest (and a download that goes on from
// where it broke off, with a Range) goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || request.headers.has('range')) return;
  if (new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const key = request.mode === 'navigate' ? 'index.html' : request;
    const kept = await cache.match(key, { ignoreSearch: true, ignoreVary: true });
    return kept || fetch(request);
  })());
});
