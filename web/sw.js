// The service worker: keeps this build's files so that later visits start with no network.
// The cache is named after the build's content; a new build fills its own cache, takes over at
// once and deletes the caches of older builds.
'use strict';
const cacheName = 'dressup-%%VERSION%%';
const files = %%FILES%%;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('dressup-') && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The game's own files come from the cache; anything else (the panels) goes to the network as
// if there were no service worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Looked up by name rather than opened: opening would make the cache again after a newer
  // build's worker has deleted it.
  event.respondWith((async () => {
    const hit = await caches.match(request.mode === 'navigate' ? './' : request, { cacheName, ignoreSearch: true });
    return hit || fetch(request);
  })());
});
