// Driving the app in the page as a user would: touches and clicks at design
// points, typing through the page's real <input>, the back gesture. Waits are
// on console lines, page state or a number of drawn frames, never on time.
'use strict';
const { ConsoleLog } = require('./browser');

const design = { width: 1536, height: 2048 };

// Design units (origin bottom-left, y up) to CSS pixels of the page, by the
// app's window-shape rule: the design area fills, with no border, the
// largest box of the page whose shape is between 9:16 and 3:4 (width :
// height), centred. With `noBorder` it fills the whole page whatever its
// shape (the engine's policy before the window-shape rule).
function designToPage(viewport, x, y, noBorder = false) {
  const { width: W, height: H } = viewport;
  const boxW = noBorder ? W : Math.min(W, (H * 3) / 4);
  const boxH = noBorder ? H : Math.min(H, (W * 16) / 9);
  const s = Math.max(boxW / design.width, boxH / design.height);
  const offX = (W - design.width * s) / 2;
  const offY = (H - design.height * s) / 2;
  return { x: offX + x * s, y: offY + (design.height - y) * s, scale: s };
}

// Where the app's controls are, in design units, on the 1536 x 2048 area.
const at = {
  home: {
    theme: [356, 1698], settings: [1180, 1698], count: [818, 1498], minus: [568, 1498], plus: [968, 1498],
    ok: [768, 1198],
  },
  titles: {
    row: (i) => [768, 1595 - 100 * i], rowsCentre: [768, 1150], remember: [768, 580],
    back: [408, 380], load: [648, 380], save: [888, 380], start: [1128, 380], settings: [1180, 1698],
  },
  draw: { wheel: [768, 1098], back: [618, 380], home: [918, 380] },
  result: { replay: [618, 1215], home: [918, 1215] },
  settings: {
    music: [768, 1214], effects: [768, 1114], repeat: [768, 1014], random: [768, 914], privacy: [768, 814],
    close: [1163, 1404],
  },
  // Popups are centred 90 above the centre: the save panel is 950 x 600,
  // the load panel 950 x 1620.
  save: { field: [768, 1174], save: [648, 994], back: [888, 994] },
  load: { row: (i) => [818, 1609 - 130 * i], close: [1163, 1844] },
  // The theme popup is as wide as the visible part of the design area.
  themes: {
    cell: (i, visible) => [visible.left + 333 + 596 * i, 200],
    apply: (visible) => [visible.left + visible.width - 160, 505],
  },
};

class App {
  constructor(page, { touch }) {
    this.page = page;
    this.touch = touch;
    this.log = new ConsoleLog(page);
    this.cdp = null;
  }

  static async open(context, url, { touch }) {
    const page = await context.newPage();
    const app = new App(page, { touch });
    await app.goto(url);
    return app;
  }

  async goto(url) {
    await this.page.goto(url);
    await this.ready();
  }

  // The first frame is drawn.
  async ready() {
    await this.page.waitForFunction(() => !!(window.rotaselect && window.rotaselect.ready), null, { timeout: 90000 });
    // Ready, or the page says why the app cannot run (no WebGL, ...).
    await this.page.evaluate(() => {
      window.rotaselect.ready.then(() => { window.rotaselect.testReady = true; });
    });
    await this.page.waitForFunction(() => window.rotaselect.testReady || window.rotaselect.problem,
      null, { timeout: 90000 });
    const problem = await this.page.evaluate(() => window.rotaselect.problem);
    if (problem) {
      throw new Error(`the app did not start: "${problem}" (last lines:\n    ${this.log.lines.slice(-8).join('\n    ')})`);
    }
    await this.frames(5);
    this.noBorder = await this.topBarAtTheTop();
  }

  // Which mapping the app uses on a shape where the two differ: with no
  // border the coloured top bar of the design is at the very top of the page.
  async topBarAtTheTop() {
    const { width: W, height: H } = this.page.viewportSize();
    if (W / H >= 9 / 16 && W / H <= 3 / 4) return false;
    const strip = await this.page.screenshot({ clip: { x: 0, y: 0, width: W, height: 2 }, type: 'png' });
    return this.page.evaluate(async (b64) => {
      const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, img.width, 1).data;
      let saturated = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (Math.max(d[i], d[i + 1], d[i + 2]) - Math.min(d[i], d[i + 1], d[i + 2]) > 60) ++saturated;
      }
      return saturated > img.width / 2;
    }, strip.toString('base64'));
  }

  async reload() {
    await this.page.reload();
    await this.ready();
  }

  // Waits until the app's clock has moved on by n / 60 s, counted as the app
  // counts it: frame by frame, each frame at most a quarter second. On a slow
  // machine that is fewer frames than n, on a fast one n frames.
  frames(n) {
    return this.page.evaluate((count) => new Promise((resolve) => {
      const wanted = count / 60;
      let last = null, passed = 0, drawn = 0;
      const step = (t) => {
        if (last !== null) passed += Math.min((t - last) / 1000, 0.25);
        last = t;
        ++drawn;
        if (passed >= wanted - 1e-6 && drawn >= Math.min(count, 2) + 1) resolve();
        else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    }), n);
  }

  // The part of the design area's width on screen, in design units.
  visible() {
    const { width, scale } = { ...this.page.viewportSize(), ...this.point(0, 0) };
    const w = Math.min(design.width, width / scale);
    return { left: (design.width - w) / 2, width: w };
  }

  point(x, y) {
    return designToPage(this.page.viewportSize(), x, y, this.noBorder);
  }

  async tap([x, y], { settle = 12 } = {}) {
    const p = this.point(x, y);
    if (this.touch) await this.page.touchscreen.tap(p.x, p.y);
    else await this.page.mouse.click(p.x, p.y);
    await this.frames(settle);
  }

  async touchSession() {
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    return this.cdp;
  }

  // A finger (or the mouse) through the design points `path`, a frame apart.
  async drag(path) {
    const pts = path.map(([x, y]) => this.point(x, y));
    if (this.touch) {
      const cdp = await this.touchSession();
      const tp = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 5, radiusY: 5, force: 1 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: tp(pts[0]) });
      await this.frames(1);
      for (const p of pts.slice(1)) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: tp(p) });
        await this.frames(1);
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } else {
      await this.page.mouse.move(pts[0].x, pts[0].y);
      await this.page.mouse.down();
      await this.frames(1);
      for (const p of pts.slice(1)) {
        await this.page.mouse.move(p.x, p.y);
        await this.frames(1);
      }
      await this.page.mouse.up();
    }
    await this.frames(2);
  }

  // The flick the desktop tests give the wheel: 60 degrees clockwise on a
  // 400-unit circle around its centre.
  async spin() {
    const [cx, cy] = at.draw.wheel;
    const path = [];
    for (let k = 0; k <= 11; ++k) {
      const a = ((45 + 6 * k) * Math.PI) / 180;
      path.push([cx + 400 * Math.cos(a), cy + 400 * Math.sin(a)]);
    }
    await this.drag(path);
  }

  // Stops the app's frames, takes what the page shows, has the app draw the
  // same moment again from scratch and takes that: { composed (the shown
  // frame was composed over the kept layer), differing (pixels that differ
  // between the two) }. The frames go on afterwards. WEB_FRAME_PNG_DIR=dir
  // keeps both pictures (shown.png, whole.png) to look at.
  async composedAgainstWhole() {
    const shot = () => this.page.screenshot({ type: 'png' });
    const presented = () => this.page.evaluate(() => new Promise((resolve) => {
      requestAnimationFrame(() => requestAnimationFrame(resolve));
    }));
    await this.page.evaluate(() => Module.pauseMainLoop());
    try {
      await presented();
      const shown = await shot();
      const composed = await this.page.evaluate(() => Module._kite_web_redraw_whole() === 1);
      await presented();
      const whole = await shot();
      if (process.env.WEB_FRAME_PNG_DIR) {
        require('fs').writeFileSync(`${process.env.WEB_FRAME_PNG_DIR}/shown.png`, shown);
        require('fs').writeFileSync(`${process.env.WEB_FRAME_PNG_DIR}/whole.png`, whole);
      }
      const differing = shown.equals(whole) ? 0 : await this.page.evaluate(async ([a, b]) => {
        const pixels = async (b64) => {
          const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
          const g = new OffscreenCanvas(img.width, img.height).getContext('2d');
          g.drawImage(img, 0, 0);
          return g.getImageData(0, 0, img.width, img.height).data;
        };
        const [pa, pb] = [await pixels(a), await pixels(b)];
        if (pa.length !== pb.length) return -1;
        let n = 0;
        for (let i = 0; i < pa.length; i += 4) {
          if (pa[i] !== pb[i] || pa[i + 1] !== pb[i + 1] || pa[i + 2] !== pb[i + 2]) ++n;
        }
        return n;
      }, [shown.toString('base64'), whole.toString('base64')]);
      return { composed, differing };
    } finally {
      await this.page.evaluate(() => Module.resumeMainLoop());
    }
  }

  // The page's <input> that the app puts over the field being edited.
  async editedInput() {
    await this.page.waitForFunction(() => {
      const e = document.activeElement;
      return e && e.tagName === 'INPUT';
    }, null, { timeout: 20000 });
    return this.page.evaluateHandle(() => document.activeElement);
  }

  // Taps a field, replaces its short text through the real <input> (as a
  // phone user does: backspaces, then the keyboard's or IME's committed text)
  // and ends with Enter ("Done" on a phone keyboard).
  async typeInto(field, text) {
    await this.tap(field);
    await this.editedInput();
    for (let i = 0; i < 12; ++i) await this.page.keyboard.press('Backspace');
    await this.page.keyboard.insertText(text);
    await this.frames(3);
    await this.page.keyboard.press('Enter');
    await this.frames(6);
  }

  async back() {
    if (this.touch) await this.page.evaluate(() => history.back());
    else await this.page.keyboard.press('Escape');
    await this.frames(12);
  }

  audioEvents() {
    return this.page.evaluate(() => (window.rotaselect.audioEvents || []).slice());
  }

  // The files of the app's writable directory as IndexedDB keeps them:
  // { path: Uint8Array bytes as an array }.
  storedFiles() {
    return this.page.evaluate(async () => {
      const out = {};
      const dbs = indexedDB.databases ? await indexedDB.databases() : [];
      for (const { name } of dbs) {
        const db = await new Promise((res, rej) => {
          const r = indexedDB.open(name);
          r.onsuccess = () => res(r.result);
          r.onerror = () => rej(r.error);
        });
        for (const storeName of db.objectStoreNames) {
          const entries = await new Promise((res) => {
            const t = db.transaction(storeName, 'readonly').objectStore(storeName);
            const keys = t.getAllKeys();
            const values = t.getAll();
            values.onsuccess = () => res(keys.result.map((k, i) => [k, values.result[i]]));
            values.onerror = () => res([]);
          });
          for (const [key, value] of entries) {
            const bytes = value && value.contents;
            if (bytes && bytes.length !== undefined) out[String(key)] = Array.from(new Uint8Array(bytes.buffer || bytes));
          }
        }
        db.close();
      }
      return out;
    });
  }

  // Waits (a few frames at a time) until the stored file holds `text`.
  async waitForStored(name, text) {
    let bytes = null;
    for (let tries = 0; tries < 60 && !(bytes && bytes.includes(text)); ++tries) {
      await this.frames(10);
      bytes = await this.storedFile(name);
    }
    return bytes && bytes.includes(text);
  }

  async storedFile(name) {
    const files = await this.storedFiles();
    const key = Object.keys(files).find((k) => k.endsWith(`/${name}`));
    return key ? Buffer.from(files[key]) : null;
  }
}

module.exports = { App, at, designToPage };
