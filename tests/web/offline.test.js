// The installable app: the manifest and its icons, and offline use after one visit.
'use strict';
const fs = require('fs');
const path = require('path');
const { App } = require('./app');

// Waits until the worker has cached the module (the end of its install).
async function installed(app) {
  await app.page.waitForFunction(async () => {
    for (const k of await caches.keys()) {
      const c = await caches.open(k);
      if ((await c.keys()).some((r) => /\.wasm$/.test(r.url))) return true;
    }
    return false;
  }, null, { timeout: 60000, polling: 500 });
}

// The size of the cached copy of `file`, or -1.
function cachedSize(app, file) {
  return app.page.evaluate(async (f) => {
    for (const k of await caches.keys()) {
      const hit = await (await caches.open(k)).match(f);
      if (hit) return (await hit.arrayBuffer()).byteLength;
    }
    return -1;
  }, file);
}
const { phone } = require('./browser');

const cases = [
  ['the manifest names the app and its icons', async ({ context, url, expect, expectEqual }) => {
    const app = await App.open(context, url, { touch: true });
    const href = await app.page.evaluate(() => {
      const link = document.querySelector('link[rel="manifest"]');
      return link ? link.href : null;
    });
    expect(href, 'index.html links the manifest');
    const manifest = await app.page.evaluate((u) => fetch(u).then((r) => r.json()), href);
    expectEqual([manifest.name, manifest.display, manifest.orientation], ['Rotaselect', 'standalone', 'portrait'],
      'name, display, orientation');
    const sizes = [];
    for (const icon of manifest.icons) {
      const info = await app.page.evaluate(async (src) => {
        const r = await fetch(src);
        if (!r.ok) return null;
        if (/\.svg$/.test(src)) return /<svg[\s>]/.test(await r.text()) ? 'svg' : null;
        const bitmap = await createImageBitmap(await r.blob());
        return `${bitmap.width}x${bitmap.height}`;
      }, new URL(icon.src, href).href);
      expect(info, `icon ${icon.src} loads`);
      if (icon.type === 'image/png') {
        expectEqual(info, icon.sizes, `icon ${icon.src} size`);
        sizes.push(`${icon.sizes}${icon.purpose === 'maskable' ? ' maskable' : ''}`);
      }
    }
    for (const s of ['192x192', '512x512', '512x512 maskable']) expect(sizes.includes(s), `a ${s} icon`);
  }],

  ['after one visit the app starts offline', async ({ context, url, expect }) => {
    const app = await App.open(context, url, { touch: true });
    await installed(app);
    await app.frames(30);
    await context.setOffline(true);
    await app.reload();
    expect(await app.page.evaluate(() => !!window.rotaselect.ready), 'the app started with no network');
    await context.setOffline(false);
  }],
];

cases.push(["a new build's changed picture replaces the cached one", async ({ context, url, server, site, expect }) => {
  const app = await App.open(context, url, { touch: true });
  await installed(app);
  const file = 'images/default/bg.jpg';
  const before = await cachedSize(app, file);
  expect(before > 0, `${file} is cached after one visit`);
  // The next build has another picture there, and its assets.txt says so.
  const picture = fs.readFileSync(path.join(site, 'images/christmas/bg.jpg'));
  const index = fs.readFileSync(path.join(site, 'assets.txt'), 'utf8')
    .split('\n').map((line) => (line.startsWith(`${file}\t`) ? `${file}\t${picture.length}` : line)).join('\n');
  server.state.replace.set(`/${file}`, picture);
  server.state.replace.set('/assets.txt', Buffer.from(index));
  await app.reload();
  const after = await cachedSize(app, file);
  expect(after === picture.length, `the cached ${file} is the new one (${before} -> ${after}, new ${picture.length})`);
}]);

module.exports = { cases, context: phone };
