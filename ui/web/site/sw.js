// Keeps one version of the site, so that later visits and the installed app work offline and
// a page never runs files of two versions (a new korvel.js with an old korvel.wasm does not
// link). The build stamps the version and each file's SHA-256 below. A new worker fetches its
// version whole into its own cache, checks every file against its hash, and then waits; the
// page offers the reload and asks this worker to take over only when the user agrees.
const VERSION = "unstamped";
const FILES = {};
const PREFIX = "korvel-site";
const CACHE = PREFIX + "-" + VERSION;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

// Every file from the network (not the browser's HTTP cache, which may hold the last
// version's), kept only when all of them arrived as this version's: a server caught halfway
// through an upload fails the install, and the browser tries again later.
async function fetchWhole() {
  const responses = await Promise.all(Object.entries(FILES).map(async ([name, sha256]) => {
    const response = await fetch(new Request(name, {cache: "reload"}));
    if (!response.ok) {
      throw new Error(`${name}: ${response.status} ${response.statusText}`);
    }
    const digest = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
    if (digest !== sha256) {
      throw new Error(`${name} is not the file of version ${VERSION}`);
    }
    return [name, response];
  }));
  await caches.delete(CACHE);
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener("install", (event) => event.waitUntil(fetchWhole()));

self.addEventListener("message", (event) => {
  if (event.data === "take over") {
    self.skipWaiting();
  }
});

self.addEventListener("activate", (event) => event.waitUntil((async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== CACHE) {
      await caches.delete(name);
    }
  }
  await self.clients.claim();
})()));

// This version's files from its own cache; anything else from the network as it is.
self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, {ignoreSearch: true}))
    .then((cached) => cached || fetch(event.request)));
});
