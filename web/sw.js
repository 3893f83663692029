// The game's service worker: it keeps every file of the build, so that after the first visit the
// game starts and plays with no network at all.
//
// The build writes the list of its files and a version made from their contents into the copy
// of this file in build-web/ (web/precache.py). Installing fetches the whole list into a cache
// named after that version; the page registers the worker only after its first frame, so this
// download never competes with the start. A rebuilt game has another version: its worker
// installs beside the old one, takes over and drops the old cache.
//
// Answers come from the cache first, except for requests that ask for no stored copy (the game's
// web requests: a connectivity probe must fail offline). A file that is not there yet (the worker is still
// installing, or a file the list does not name) is fetched and a copy kept, so assets that the
// game loads in the background are there offline too. With no network and no copy the answer
// is the browser's own network error, which the page's loader reports.
"use strict";

const VERSION = "@VERSION@";
const FILES = /*@FILES@*/ [];
const PREFIX = "poptoy-";
const CACHE = PREFIX + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // One by one with "reload" would skip the browser's HTTP cache; the default lets a file the
      // page has just downloaded come from there with a quick revalidation.
      await cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })));
      await self.skipWaiting();
    })()
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      }
      // The page that registered the worker is served by it from now on, so what it loads in
      // the background is kept too.
      await self.clients.claim();
    })()
  );
});

function cacheable(request, response) {
  return (
    request.method === "GET" &&
    response &&
    response.status === 200 &&
    response.type === "basic" &&
    new URL(request.url).origin === self.location.origin
  );
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The game's own web requests (the connectivity probe) want the network, not a copy.
  if (request.cache === "no-store") return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      // A page opened with a query (automation's ?drive) is the same page.
      const navigate = request.mode === "navigate";
      const kept = await cache.match(request, { ignoreSearch: navigate });
      if (kept) return kept;
      const response = await fetch(request);
      if (cacheable(request, response)) {
        const copy = response.clone();
        event.waitUntil(cache.put(navigate ? new URL(request.url).pathname : request, copy).catch(() => {}));
      }
      return response;
    })()
  );
});
