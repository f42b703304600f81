// The home view drawn by the web build and by the headless desktop build
// (tools/render_preview) from the same fresh state match, tile by tile.
// The tolerance admits what differs between the browser's text drawing and
// FreeType's, and catches a control in the wrong place or a missing picture;
// the second case plants a missing picture to show that it does.
'use strict';
const path = require('path');
const fs = require('fs');
const { execFileSync } = require('child_process');
const { App } = require('./app');

const size = { width: 768, height: 1024 };
const tile = 64;
// Mean absolute difference of a tile's channels, 0-255, at the tile's best
// offset of up to a pixel.
const tolerance = 8;

function desktopReference(root) {
  const tool = process.env.RENDER_PREVIEW || path.join(root, 'build', 'render_preview');
  if (!fs.existsSync(tool)) throw new Error(`no ${tool}: build the desktop build first (or set RENDER_PREVIEW)`);
  const out = path.join(require('os').tmpdir(), `rotaselect-home-${process.pid}.png`);
  execFileSync(tool, ['default', out, String(size.width), String(size.height)], {
    cwd: root, stdio: ['ignore', 'ignore', 'inherit'],
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
  });
  const png = fs.readFileSync(out);
  fs.unlinkSync(out);
  return png;
}

// Per-tile mean differences of two PNGs, computed in the page.
async function tileDifferences(page, a, b) {
  return page.evaluate(async ({ a, b, tile }) => {
    const load = async (b64) => createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const [ia, ib] = [await load(a), await load(b)];
    const w = Math.min(ia.width, ib.width), h = Math.min(ia.height, ib.height);
    const pixels = (img) => {
      const c = new OffscreenCanvas(w, h);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, w, h).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    // Each tile at its best offset of up to a pixel either way: half a pixel
    // of rounding between the two renderers is no fault; a missing or moved
    // picture differs at every offset.
    const tiles = [];
    for (let ty = 0; ty < h; ty += tile) {
      for (let tx = 0; tx < w; tx += tile) {
        let best = Infinity;
        for (let dy = -1; dy <= 1; ++dy) {
          for (let dx = -1; dx <= 1; ++dx) {
            let sum = 0, n = 0;
            for (let y = Math.max(ty, 1); y < Math.min(ty + tile, h - 1); ++y) {
              for (let x = Math.max(tx, 1); x < Math.min(tx + tile, w - 1); ++x) {
                const i = (y * w + x) * 4, j = ((y + dy) * w + x + dx) * 4;
                sum += Math.abs(pa[i] - pb[j]) + Math.abs(pa[i + 1] - pb[j + 1]) + Math.abs(pa[i + 2] - pb[j + 2]);
                n += 3;
              }
            }
            best = Math.min(best, sum / n);
          }
        }
        tiles.push({ x: tx, y: ty, diff: best });
      }
    }
    return { size: [ia.width, ia.height, ib.width, ib.height], tiles };
  }, { a: a.toString('base64'), b: b.toString('base64'), tile });
}

async function compareHome({ browser, url, site }, name) {
  const root = path.resolve(site, '..', '..');
  const reference = desktopReference(root);
  const context = await browser.newContext({ viewport: size, deviceScaleFactor: 1 });
  try {
    const app = await App.open(context, url, { touch: false });
    await app.frames(30);
    const shot = await app.page.screenshot({ type: 'png' });
    const result = await tileDifferences(app.page, shot, reference);
    const worst = result.tiles.reduce((m, t) => (t.diff > m.diff ? t : m), { diff: -1 });
    const over = result.tiles.filter((t) => t.diff > tolerance);
    // KEEP_SCREENS=dir keeps both pictures for a look.
    if (process.env.KEEP_SCREENS) {
      fs.writeFileSync(path.join(process.env.KEEP_SCREENS, `${name}-web.png`), shot);
      fs.writeFileSync(path.join(process.env.KEEP_SCREENS, `${name}-desktop.png`), reference);
    }
    return { result, worst, over };
  } finally {
    await context.close();
  }
}

const cases = [
  ['the web home view matches the desktop one', async (env) => {
    const { result, worst, over } = await compareHome(env, 'home');
    env.expectEqual(result.size, [size.width, size.height, size.width, size.height], 'image sizes');
    env.expect(over.length === 0,
      `${over.length} tiles differ by more than ${tolerance} (worst ${worst.diff.toFixed(1)} at ${worst.x},${worst.y})`);
    console.log(`     worst tile difference ${worst.diff.toFixed(1)} at ${worst.x},${worst.y} (tolerance ${tolerance})`);
  }],
  ['a missing picture is caught by the comparison', async (env) => {
    const { worst, over } = await compareHome(env, 'home-missing-ok');
    env.expect(over.length > 0, `the missing OK button went unseen (worst tile ${worst.diff.toFixed(1)})`);
    console.log(`     planted fault: ${over.length} tiles over the tolerance, worst ${worst.diff.toFixed(1)}`);
  }, { refuse: ['/images/default/btn-ok.png'] }],
];

module.exports = { cases };
