// Draws the graphics scenes in headless Chromium with the web backend and
// compares them with the desktop's pictures of the same scenes.
//   node run.mjs <page dir> <reference dir> [<dir to write the browser's PNGs>]
// Exit status 0 when every scene matches.
import { createServer } from 'node:http';
import { readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
// playwright-core from tests/web/node_modules, or wherever NODE_PATH says.
const playwrightPath = require.resolve('playwright-core', {
  paths: [path.join(here, '..'), ...(process.env.NODE_PATH || '').split(':').filter(Boolean)],
});
const { chromium } = require(playwrightPath);

const [pageDir, refDir, outDir] = process.argv.slice(2);
if (!pageDir || !refDir) {
  console.error('usage: node run.mjs <page dir> <reference dir> [<png dir>]');
  process.exit(2);
}

// How far each scene may stray: the share of pixels with a channel more
// than `tolerance` off. Edges of shapes and glyphs differ between the
// software renderer and GL, and FreeType and the browser draw glyphs a
// little differently; a missing picture, a wrong blend, a lost clip or a
// flipped target changes far more.
const tolerance = 40;
const fineTolerance = 12;
// Labels in a script no bundled face has: the desktop takes the face
// fontconfig prefers, the browser its own fallback, which may differ.
const systemFaceLabels = new Set(['georgian']);
const limits = { pictures: 0.01, spinning: 0.01, text: 0.01, scripts: 0.01, clips: 0.005 };
// The share slightly off (past `fineTolerance`): filtering shows here, as
// the edges of turned pictures.
const fineLimits = { pictures: 0.016, spinning: 0.07, text: 0.012, scripts: 0.012, clips: 0.005 };

// Where the desktop's headless renderer is not the model: it has no
// premultiplied blend and composes see-through parts of a render target by
// plain blending (darker), where the desktop's GPU renderer and the browser
// compose them as premultiplied pictures. These spots are left out of the
// comparison and read against the premultiplied result instead (a white
// square at alpha 128 in a target, composed over (20, 20, 20)).
const masks = [
  { scene: 'clips', x: 170, y: 650, r: 30 },
  { scene: 'clips', x: 560, y: 710, r: 30 },
  { scene: 'clips', x: 550, y: 840, r: 30 },
];
const probes = [
  { scene: 'clips', x: 170, y: 650, rgb: [138, 138, 138], what: 'target drawn as it is' },
  { scene: 'clips', x: 560, y: 710, rgb: [94, 94, 94], what: 'target faded to 160' },
  { scene: 'clips', x: 550, y: 840, rgb: [138, 74, 74], what: 'target tinted (255, 128, 128)' },
  { scene: 'clips', x: 610, y: 620, rgb: [20, 20, 20], what: 'an empty clip hides everything' },
];
const probeTolerance = 4;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer(async (req, res) => {
  const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const [, root, ...rest] = url.split('/');
  const dir = root === 'page' ? pageDir : root === 'ref' ? refDir : null;
  const file = dir && path.resolve(dir, ...rest);
  if (!file || !file.startsWith(path.resolve(dir)) || rest.some(p => p === '..')) {
    res.writeHead(404).end();
    return;
  }
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const port = server.address().port;

// Each scene is drawn twice: on WebGL 2, and on WebGL 1 (the fallback)
// with WebGL 2 turned off in the browser.
let failed = false;
for (const version of [2, 1]) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'];
  if (version === 1) args.push('--disable-webgl2');
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
  try {
    const page = await browser.newPage();
    const consoleLines = [];
    page.on('console', m => consoleLines.push(m.text()));
    page.on('pageerror', e => consoleLines.push('page error: ' + e.message));
    await page.goto(`http://127.0.0.1:${port}/page/gfx.html`);
    await page.waitForFunction(() => window.gfxDone === true, null, { timeout: 120000 });
    const used = await page.evaluate(() => window.gfxWebGlVersion);
    if (used !== version) {
      console.log(`FAIL the page drew with WebGL ${used}, not ${version}`);
      failed = true;
    }
    const report = await page.evaluate(([t, f, m, p]) => compareAll(t, f, m, p), [tolerance, fineTolerance, masks, probes]);
    for (const r of report) {
      const problems = [];
      if (r.missing) problems.push('not drawn');
      else {
        if (!r.sameSize) problems.push('a different size');
        const limit = limits[r.name] ?? 0.01;
        if (r.offFraction > limit) problems.push(`${(100 * r.offFraction).toFixed(2)}% of pixels off (limit ${100 * limit}%)`);
        const fineLimit = fineLimits[r.name] ?? 0.02;
        if (r.fineOffFraction > fineLimit) {
          problems.push(`${(100 * r.fineOffFraction).toFixed(2)}% of pixels slightly off (limit ${100 * fineLimit}%)`);
        }
        if (JSON.stringify(r.lines) !== JSON.stringify(r.wantLines)) {
          problems.push(`lines differ:\n    browser: ${JSON.stringify(r.lines)}\n    desktop: ${JSON.stringify(r.wantLines)}`);
        }
        // Each label as wide as on the desktop, within 3% (the browser
        // shapes some runs itself): a character drawn from the wrong face
        // shows here even where few pixels differ.
        for (const [label, want] of Object.entries(r.wantWidths || {})) {
          if (systemFaceLabels.has(label)) continue;
          const got = (r.widths || {})[label];
          if (got === undefined || Math.abs(got - want) > 2 + 0.03 * want) {
            problems.push(`label ${label} is ${got === undefined ? 'missing' : got.toFixed(1)} wide, not ${want.toFixed(1)}`);
          }
        }
        if (r.lines.length && !r.browserText) problems.push('text not drawn by the browser');
        for (const p of r.probes) {
          if (p.got.some((v, k) => Math.abs(v - p.rgb[k]) > probeTolerance)) {
            problems.push(`${p.what}: (${p.x}, ${p.y}) is ${p.got.join(', ')}, not ${p.rgb.join(', ')}`);
          }
        }
      }
      const off = r.missing ? '' : ` (${(100 * r.offFraction).toFixed(3)}% off, ${(100 * r.fineOffFraction).toFixed(3)}% slightly)`;
      console.log(`${problems.length ? 'FAIL' : 'ok  '} WebGL ${version} ${r.name}${off}${problems.length ? ': ' + problems.join('; ') : ''}`);
      failed = failed || problems.length > 0;
      if (outDir && !r.missing) {
        for (const diff of [false, true]) {
          const png = await page.evaluate(([n, d, t]) => scenePng(n, d, t), [r.name, diff, tolerance]);
          const file = path.join(outDir, `webgl${version}-${r.name}${diff ? '-diff' : ''}.png`);
          await writeFile(file, Buffer.from(png.split(',')[1], 'base64'));
        }
      }
    }
    // Frames of a spin composed over the kept layer (only what changed
    // redrawn where the canvas keeps its frame) equal the same frames drawn
    // directly, pixel for pixel, and the layer is drawn once for the spin.
    const composition = await page.evaluate(() => window.gfxComposition || []);
    if (composition.length === 0) {
      console.log(`FAIL WebGL ${version}: no composition checks were run`);
      failed = true;
    }
    for (const c of composition) {
      const problems = [];
      if (!c.composed || !c.composedLater) problems.push('the frame was drawn directly, not composed');
      if (c.layerDraws !== 1) problems.push(`the layer was drawn ${c.layerDraws} times in four frames, not once`);
      if (c.differing !== 0) problems.push(`${c.differing} pixels differ from the frame drawn directly`);
      if (c.differingLater !== 0) problems.push(`${c.differingLater} pixels differ three frames later`);
      const how = c.keepsFrame ? 'kept frame' : 'full copy';
      console.log(`${problems.length ? 'FAIL' : 'ok  '} WebGL ${version} composed spin frame, ${c.name} (${how})${problems.length ? ': ' + problems.join('; ') : ''}`);
      failed = failed || problems.length > 0;
    }
    if (failed) console.log('browser console:\n  ' + consoleLines.join('\n  '));
  } finally {
    await browser.close();
  }
}
server.close();
process.exit(failed ? 1 : 0);
