// The browser bench of the web build (a bench, not a test):
//   bash scripts/test-web.sh builds the site; then
//   node bench/web/bench.js [build-web/site]
// It re-runs itself pinned to two cores (taskset -c 0,1, or the cores in
// ROTASELECT_BENCH_CORES, e.g. 10,11), opens the app in
// headless Chromium at 768 x 1024 CSS pixels at 2x (a 1536 x 2048 canvas, so
// the wheel is about 1100 pixels across), drives it as a user would (types
// the count, OK, Start, a drag) and prints one table: frame intervals and
// main-thread work and GPU-process time per frame while a wheel of 8, 100
// and 999 options spins; the same for three limits drawn in the same run
// (one rotated 1100-pixel picture a frame on a bare 2D canvas; on WebGL a
// full-frame picture copied and the rotated picture over it; on WebGL with a
// kept drawing buffer only the wheel's square redrawn), as ratios to the
// full-frame WebGL one; time and bytes to the first interactive home view;
// the page's memory at 999 options. ROTASELECT_BENCH_COUNTS=999 (or 8,100)
// spins only those wheels and leaves the first load out, for a quick look.
'use strict';
const path = require('path');
const fs = require('fs');
const net = require('net');
const { spawn, spawnSync } = require('child_process');

const cores = process.env.ROTASELECT_BENCH_CORES || '0,1';
if (!process.env.ROTASELECT_BENCH_PINNED) {
  const r = spawnSync('taskset', ['-c', cores, process.execPath, __filename, ...process.argv.slice(2)], {
    stdio: 'inherit', env: { ...process.env, ROTASELECT_BENCH_PINNED: '1' },
  });
  process.exit(r.status === null ? 1 : r.status);
}

const tests = path.join(__dirname, '../../tests/web');
const { startServer } = require(path.join(tests, 'server'));
const { launch } = require(path.join(tests, 'browser'));
const { App, at } = require(path.join(tests, 'app'));

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web/site'));
const view = { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2 };
const sampleFrames = 150;
const spinSeconds = 5;  // of the wheel's 7.5-second spin

let browserCdp = null;

// CPU seconds the browser's GPU process has used (SwiftShader draws there).
async function gpuCpuSeconds() {
  const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'GPU').reduce((sum, p) => sum + p.cpuTime, 0);
}

// rAF timestamps, main-thread task time and GPU-process CPU time over the
// next `frames` frames, or over the next `frames.seconds` seconds.
async function measureFrames(page, cdp, frames) {
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return { ...Object.fromEntries(metrics.map((m) => [m.name, m.value])), gpu: await gpuCpuSeconds() };
  };
  const before = await metric();
  const stamps = await page.evaluate((n) => new Promise((resolve) => {
    const t = [];
    const step = (ts) => {
      t.push(ts);
      if (typeof n === 'number' ? t.length > n : ts - t[0] >= n.seconds * 1000) resolve(t);
      else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), frames);
  const after = await metric();
  const intervals = stamps.slice(1).map((t, i) => t - stamps[i]);
  const sorted = [...intervals].sort((a, b) => a - b);
  const span = stamps[stamps.length - 1] - stamps[0];
  return {
    fps: (intervals.length * 1000) / span,
    p50: sorted[Math.floor(sorted.length * 0.5)],
    p95: sorted[Math.floor(sorted.length * 0.95)],
    max: sorted[sorted.length - 1],
    over50: intervals.filter((d) => d > 50).length,
    frames: intervals.length,
    taskMs: ((after.TaskDuration - before.TaskDuration) * 1000) / intervals.length,
    scriptMs: ((after.ScriptDuration - before.ScriptDuration) * 1000) / intervals.length,
    gpuMs: ((after.gpu - before.gpu) * 1000) / intervals.length,
    heapMB: after.JSHeapUsedSize / 1048576,
  };
}

// A bare canvas of the same size drawing one rotated wheel picture per frame:
// what any spin frame costs at least on this machine.
const limitPage = `<!doctype html><body style="margin:0"><canvas id=c width=1536 height=2048
 style="width:768px;height:1024px"></canvas><script>
const c = document.getElementById('c'), g = c.getContext('2d');
const w = new OffscreenCanvas(1100, 1100), wg = w.getContext('2d');
for (let i = 0; i < 999; ++i) {
  wg.beginPath(); wg.moveTo(550, 550); wg.arc(550, 550, 550, i / 999 * 6.2832, (i + 1) / 999 * 6.2832);
  wg.fillStyle = 'hsl(' + (i * 37 % 360) + ',60%,70%)'; wg.fill();
}
let a = 0;
(function frame() {
  a += 0.05; g.fillStyle = '#e9efe1'; g.fillRect(0, 0, 1536, 2048);
  g.save(); g.translate(768, 1100); g.rotate(a); g.drawImage(w, -550, -550); g.restore();
  requestAnimationFrame(frame);
})();
</script>`;

// The same on WebGL as the app draws: each frame a full-frame opaque
// picture (what lies under the wheel) copied without blending, then the
// rotated wheel picture blended over it. With `kept` the canvas keeps its
// drawing buffer (preserveDrawingBuffer) and only the wheel's square is
// redrawn, under a scissor.
const glLimitPage = (kept) => `<!doctype html><body style="margin:0"><canvas id=c width=1536 height=2048
 style="width:768px;height:1024px"></canvas><script>
const kept = ${kept};
const c = document.getElementById('c');
const gl = c.getContext('webgl2', { alpha: false, depth: false, stencil: false, antialias: false,
  premultipliedAlpha: true, preserveDrawingBuffer: kept });
const w = new OffscreenCanvas(1100, 1100), wg = w.getContext('2d');
for (let i = 0; i < 999; ++i) {
  wg.beginPath(); wg.moveTo(550, 550); wg.arc(550, 550, 550, i / 999 * 6.2832, (i + 1) / 999 * 6.2832);
  wg.fillStyle = 'hsl(' + (i * 37 % 360) + ',60%,70%)'; wg.fill();
}
const b = new OffscreenCanvas(1536, 2048), bg = b.getContext('2d');
const grad = bg.createLinearGradient(0, 0, 1536, 2048);
grad.addColorStop(0, '#e9efe1'); grad.addColorStop(1, '#6a8f7a');
bg.fillStyle = grad; bg.fillRect(0, 0, 1536, 2048);
function texture(source) {
  const t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}
const wheel = texture(w), back = texture(b);
function shader(kind, src) { const s = gl.createShader(kind); gl.shaderSource(s, src); gl.compileShader(s); return s; }
const prog = gl.createProgram();
gl.attachShader(prog, shader(gl.VERTEX_SHADER,
  'attribute vec2 p; attribute vec2 t; uniform vec4 u; varying vec2 v;' +
  'void main() { gl_Position = vec4(p * u.xy + u.zw, 0.0, 1.0); v = t; }'));
gl.attachShader(prog, shader(gl.FRAGMENT_SHADER,
  'precision mediump float; uniform sampler2D s; varying vec2 v; void main() { gl_FragColor = texture2D(s, v); }'));
gl.bindAttribLocation(prog, 0, 'p'); gl.bindAttribLocation(prog, 1, 't');
gl.linkProgram(prog); gl.useProgram(prog);
gl.uniform4f(gl.getUniformLocation(prog, 'u'), 2 / 1536, -2 / 2048, -1, 1);
const buf = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, buf);
gl.enableVertexAttribArray(0); gl.enableVertexAttribArray(1);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 16, 0); gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 16, 8);
gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
function quad(t, corners) {
  const uv = [[0, 0], [1, 0], [0, 1], [1, 1]];
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(corners.flatMap((q, i) => [...q, ...uv[i]])), gl.DYNAMIC_DRAW);
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
}
// The wheel's turned square stays inside this box (its circumscribed one).
const box = [768 - 778, 1100 - 778, 1556, 1556];
let a = 0, first = true;
(function frame() {
  a += 0.05;
  if (kept && !first) {
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(box[0], 2048 - (box[1] + box[3]), box[2], box[3]);
  }
  first = false;
  gl.disable(gl.BLEND);
  quad(back, [[0, 0], [1536, 0], [0, 2048], [1536, 2048]]);
  gl.enable(gl.BLEND);
  const cs = Math.cos(a) * 550, sn = Math.sin(a) * 550;
  const at = (x, y) => [768 + x * cs - y * sn, 1100 + x * sn + y * cs];
  quad(wheel, [at(-1, -1), at(1, -1), at(-1, 1), at(1, 1)]);
  requestAnimationFrame(frame);
})();
</script>`;

async function spinRun(browser, url, count) {
  const context = await browser.newContext(view);
  const app = await App.open(context, url, { touch: false });
  const cdp = await context.newCDPSession(app.page);
  await cdp.send('Performance.enable');
  await app.typeInto(at.home.count, String(count));
  await app.tap(at.home.ok, { settle: 20 });
  await app.tap(at.titles.start, { settle: 90 });
  // The wheel is up and still: what a frame costs before the spin.
  const idle = await measureFrames(app.page, cdp, 60);
  await app.spin();
  // The first seconds of the spin, the same stretch of the wheel's turn
  // whatever the frame rate: the work of a frame grows with how far the
  // wheel turned since the last (ticks, the loupe's titles), and a count
  // of frames at a low rate would run on into still frames after the spin.
  const spinning = await measureFrames(app.page, cdp, { seconds: spinSeconds });
  const memory = await app.page.evaluate(() => {
    const m = performance.memory;
    const wasm = typeof Module !== 'undefined' && Module.HEAP8 ? Module.HEAP8.length : 0;
    return { js: m ? m.usedJSHeapSize : 0, wasm };
  });
  await context.close();
  return { idle, spinning, memory };
}

// The site as users get it: the project's server (it compresses the module
// and fonts) on a free port, when there is one; else the tests' server.
async function siteServer(site) {
  const tool = path.join(__dirname, '../../tools/web-server.js');
  if (!fs.existsSync(tool)) return startServer(site);
  const port = await new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const p = probe.address().port;
      probe.close(() => resolve(p));
    });
  });
  const child = spawn(process.execPath, [tool, '--root', site, '--host', '127.0.0.1', '--port', String(port)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve) => child.stdout.once('data', resolve));
  return { url: `http://127.0.0.1:${port}/`, close: async () => { child.kill(); } };
}

// Navigation to the first drawn frame of the home view, and the bytes the
// browser received for it (compressed sizes, as on the wire).
async function firstLoad(browser, site) {
  const server = await siteServer(site);
  const context = await browser.newContext(view);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  let counting = true;
  cdp.on('Network.loadingFinished', (e) => { if (counting) bytes += e.encodedDataLength; });
  await page.goto(server.url);
  await page.waitForFunction(() => !!(window.rotaselect && window.rotaselect.ready), null, { timeout: 90000 });
  const ms = await page.evaluate(async () => {
    await window.rotaselect.ready;
    return performance.now();
  });
  counting = false;
  await context.close();
  await server.close();
  return { ms, bytes };
}

async function main() {
  const browser = await launch();
  browserCdp = await browser.newBrowserCDPSession();
  const rows = [];
  const fmt = (x, d = 1) => (x === undefined ? '-' : x.toFixed(d));
  try {
    const load = process.env.ROTASELECT_BENCH_COUNTS ? { ms: 0, bytes: 0 } : await firstLoad(browser, site);
    const server = await startServer(site);
    const results = {};
    for (const n of (process.env.ROTASELECT_BENCH_COUNTS || '8,100,999').split(',').map(Number)) results[n] = await spinRun(browser, server.url, n);
    await server.close();

    const limitRun = async (html) => {
      const limitContext = await browser.newContext(view);
      const limit = await limitContext.newPage();
      await limit.setContent(html);
      const limitCdp = await limitContext.newCDPSession(limit);
      await limitCdp.send('Performance.enable');
      const measured = await measureFrames(limit, limitCdp, sampleFrames);
      await limitContext.close();
      return measured;
    };
    const bare = await limitRun(limitPage);
    const glCopy = await limitRun(glLimitPage(false));
    const glKept = await limitRun(glLimitPage(true));

    // Ratios to the WebGL limit that copies a full-frame picture, the
    // work a composed spin frame cannot avoid.
    rows.push(['what', 'fps', 'p50 ms', 'p95 ms', 'max ms', '>50 ms of all', 'main ms/frame', 'script ms/frame', 'gpu ms/frame',
      'fps x limit', 'gpu x limit']);
    const row = (name, s) => [name, fmt(s.fps), fmt(s.p50), fmt(s.p95), fmt(s.max), `${s.over50}/${s.frames}`,
      fmt(s.taskMs, 2), fmt(s.scriptMs, 2), fmt(s.gpuMs, 1), fmt(s.fps / glCopy.fps, 2), fmt(s.gpuMs / glCopy.gpuMs, 2)];
    for (const n of Object.keys(results)) rows.push(row(`spin, ${n} options`, results[n].spinning));
    const most = Math.max(...Object.keys(results).map(Number));
    rows.push(row(`draw view before the spin, ${most} (hint sways)`, results[most].idle));
    rows.push(row('limit: bare 2D canvas, rotated picture', bare));
    rows.push(row('limit: WebGL, full-frame copy + rotated picture', glCopy));
    rows.push(row('limit: WebGL kept frame, its square redrawn', glKept));
    const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => r[c].length)));
    console.log(`\nRotaselect web bench (headless Chromium, taskset -c ${cores}, 768x1024 @2x; spins: their first ${spinSeconds} s; others: ${sampleFrames} frames)`);
    for (const r of rows) console.log(r.map((v, c) => (c === 0 ? v.padEnd(widths[c]) : v.padStart(widths[c]))).join('  '));
    const m = results[most].memory;
    if (load.bytes) console.log(`\nfirst interactive home view: ${fmt(load.ms, 0)} ms after navigation, ${fmt(load.bytes / 1048576, 2)} MB transferred (limit 3 MB: ${fmt(load.bytes / (3 * 1048576), 2)}x)`);
    console.log(`memory at ${most} options: JS heap ${fmt(m.js / 1048576)} MB, module heap ${fmt(m.wasm / 1048576)} MB`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
