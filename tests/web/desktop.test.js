// The app in a desktop browser: mouse, the keyboard for typing, Escape as back.
'use strict';
const { App, at } = require('./app');
const { desktop } = require('./browser');

const cases = [
  ['mouse and keyboard road, Escape as back', async ({ context, url, expect }) => {
    const app = await App.open(context, url + '?log=debug', { touch: false });
    // Typing with real key presses, replacing the number.
    await app.tap(at.home.count);
    await app.editedInput();
    await app.page.keyboard.press('Backspace');
    await app.page.keyboard.type('3');
    await app.page.keyboard.press('Enter');
    await app.frames(6);
    expect(await app.page.evaluate(() => window.rotaselect.audioUnlocked), 'a click unlocked audio');
    await app.tap(at.home.ok, { settle: 20 });

    // Escape on the titles view is the back key: home.
    let mark = app.log.mark();
    await app.back();
    await app.log.waitFor('showHomeView', { from: mark });
    await app.tap(at.home.ok, { settle: 20 });

    const titles = ['Tea', 'Coffee', 'Água'];
    for (let i = 0; i < titles.length; ++i) {
      await app.tap(at.titles.row(i));
      await app.editedInput();
      for (let k = 0; k < 3; ++k) await app.page.keyboard.press('Backspace');
      await app.page.keyboard.type(titles[i]);
      await app.page.keyboard.press('Enter');
      await app.frames(6);
    }
    await app.tap(at.titles.start, { settle: 60 });
    mark = app.log.mark();
    await app.spin();
    const predicted = (await app.log.waitFor('Title OK:', { from: mark })).slice('Title OK:'.length);
    // Mid-spin the page shows a frame composed over the kept layer, redrawn
    // only where it changed: the same as that moment drawn from scratch.
    await app.frames(6);
    const frame = await app.composedAgainstWhole();
    expect(frame.composed, 'the spin frame was composed over the kept layer');
    expect(frame.differing === 0, `the shown spin frame equals it drawn from scratch (${frame.differing} pixels differ)`);
    const shown = (await app.log.waitFor('result:', { from: mark, timeout: 90000 })).slice('result:'.length);
    expect(predicted === shown, `the result "${shown}" is the predicted option "${predicted}"`);
    expect(titles.includes(shown), `the result "${shown}" is one of the typed titles`);
    await app.frames(60);

    // Escape on the result view goes back to the titles; a row takes a click.
    await app.back();
    await app.tap(at.titles.row(0));
    await app.editedInput();
  }],
  ['a lost GPU context comes back by starting again, keeping what was stored', async ({ context, url, expect }) => {
    const app = await App.open(context, url, { touch: false });
    await app.tap(at.home.settings, { settle: 20 });
    await app.tap(at.settings.effects);
    expect(await app.waitForStored('settings.kv', 'soundEffectOn'), 'the switch is stored before the loss');
    await app.tap(at.settings.close, { settle: 20 });

    const mark = app.log.mark();
    await app.page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
      window.loseContext = gl.getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await app.log.waitFor('WebGlRenderer: the GPU context was lost', { from: mark });
    const reloaded = app.page.waitForEvent('load', { timeout: 60000 });
    await app.page.evaluate(() => window.loseContext.restoreContext());
    await reloaded;
    await app.ready();
    expect(await app.page.evaluate(() => window.loseContext === undefined), 'the page started again');
    const stored = await app.storedFile('settings.kv');
    expect(stored && stored.includes('soundEffectOn'), 'the stored settings outlived the loss');
    const shot = await app.page.screenshot({ type: 'png' });
    const colours = await app.page.evaluate(async (b64) => {
      const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, img.width, img.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] >> 4) * 256 + (d[i + 1] >> 4) * 16 + (d[i + 2] >> 4));
      return seen.size;
    }, shot.toString('base64'));
    expect(colours > 50, `the home view is drawn again (${colours} colours seen)`);
  }],
];

module.exports = { cases, context: desktop };
