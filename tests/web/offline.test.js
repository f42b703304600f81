// The installable app: the manifest and its icons, and offline use after one visit.
'use strict';
const { App } = require('./app');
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
    await app.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
      null, { timeout: 60000 }).catch(() => {});
    await app.page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      return !!reg.active;
    });
    // The worker caches the boot set once the page has named it.
    await app.page.waitForFunction(async () => {
      const keys = await caches.keys();
      for (const k of keys) {
        const c = await caches.open(k);
        if ((await c.keys()).some((r) => /\.wasm$/.test(r.url))) return true;
      }
      return false;
    }, null, { timeout: 60000, polling: 500 });
    await app.frames(30);
    await context.setOffline(true);
    await app.reload();
    expect(await app.page.evaluate(() => !!window.rotaselect.ready), 'the app started with no network');
    await context.setOffline(false);
  }],
];

module.exports = { cases, context: phone };
