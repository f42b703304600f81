// Rotaselect's service worker: the app works offline after one visit.
//
// - The page itself and the module (index.html, *.js, *.wasm at the top of the
//   site) are network-first: a new build arrives on the next visit that has a
//   network, and the cached copy serves when there is none.
// - Pictures, sounds and fonts are cache-first: they are fetched once, the
//   first time the app asks for them (another theme's pictures and music when
//   that theme is first chosen), and then served from the cache.
// - On install the app shell is cached with what the first view needs and
//   the page fetched before this worker took over: every asset that
//   assets.txt lists except other themes' pictures and music and the faces
//   of other scripts than Latin, which are cached when first asked for.
// - assets.txt (name and size of every asset) is fetched at each start; an
//   asset whose size changed or that is gone is dropped from the cache then,
//   so a new build's pictures arrive although the worker itself is the same.
// Bump VERSION to drop the whole cache on activate.
'use strict';

const VERSION = '2';
const CACHE = `rotaselect-${VERSION}`;
const SHELL = [
  './', 'index.html', 'manifest.webmanifest', 'assets.txt',
  'rotaselect.js', 'rotaselect.wasm',
  'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png', 'icons/icon.svg',
];

// Adds what can be fetched; a name the build does not have is skipped, so a
// renamed file never keeps the worker from installing.
async function cacheAll(cache, urls) {
  await Promise.all(urls.map(async (url) => {
    try {
      const response = await fetch(url, { cache: 'no-cache' });
      if (response.ok) await cache.put(url, response);
    } catch (e) {
      // Offline or gone: it is fetched (and cached) when the page asks for it.
    }
  }));
}

const FIRST_THEME = 'default';

// assets.txt holds "name<TAB>bytes" a line.
async function bootAssets() {
  try {
    const response = await fetch('assets.txt', { cache: 'no-cache' });
    if (!response.ok) return [];
    const names = (await response.text()).split('\n').map((line) => line.split('\t')[0]).filter(Boolean);
    return names.filter((name) => {
      const parts = name.split('/');
      if ((parts[0] === 'images' || parts[0] === 'sounds') && parts.length === 3) return parts[1] === FIRST_THEME;
      // Of the fonts only the Latin faces: a phone fetches another script's
      // face (megabytes for CJK, Hangul and emoji) when a title needs it.
      if (parts[0] === 'fonts' && parts.length === 2) return /^LiberationSans-/.test(parts[1]);
      return true;
    }).map((name) => name.split('/').map(encodeURIComponent).join('/'));
  } catch (e) {
    return [];
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cacheAll(cache, SHELL.concat(await bootAssets()));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('rotaselect-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page and the module: what changes with each build.
function isShell(url) {
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return false;
  const rest = url.pathname.slice(scope.pathname.length);
  return rest === '' || (!rest.includes('/') && /\.(html|js|wasm|webmanifest|txt)$/.test(rest));
}

function assetSizes(text) {
  const sizes = new Map();
  for (const line of text.split('\n')) {
    const [name, bytes] = line.split('\t');
    if (name) sizes.set(name, bytes);
  }
  return sizes;
}

// Drops the cached assets that the new index lists with another size or not at all.
async function dropChangedAssets(cache, fresh) {
  const old = await cache.match('assets.txt');
  if (!old) return;
  const before = assetSizes(await old.text());
  const now = assetSizes(await fresh.clone().text());
  for (const [name, bytes] of before) {
    if (now.get(name) !== bytes) await cache.delete(name.split('/').map(encodeURIComponent).join('/'));
  }
}

async function networkFirst(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) {
      if (new URL(request.url).pathname.endsWith('/assets.txt')) await dropChangedAssets(cache, response);
      await cache.put(request, response.clone());
    }
    return response;
  } catch (e) {
    const cached = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (cached) return cached;
    if (request.mode === 'navigate') {
      const page = await cache.match('index.html');
      if (page) return page;
    }
    throw e;
  }
}

async function cacheFirst(request) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(request);
  if (cached) return cached;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The worker's own file is fetched by the browser's update check.
  if (url.pathname.endsWith('/service-worker.js')) return;
  if (request.mode === 'navigate' || isShell(url)) event.respondWith(networkFirst(request));
  else event.respondWith(cacheFirst(request));
});
