// Sound in the browser: requests recorded, locked until the first gesture,
// a missing file reported once.
'use strict';
const { App, at } = require('./app');
const { phone } = require('./browser');

const cases = [
  ['music asked for before the first touch starts with it', async ({ context, url, expect }) => {
    const app = await App.open(context, url, { touch: true });
    await app.frames(30);
    let events = await app.audioEvents();
    expect(!(await app.page.evaluate(() => window.rotaselect.audioUnlocked)), 'locked before a gesture');
    const asked = events.filter((e) => e.kind === 'music');
    expect(asked.length > 0 && asked[0].file === 'sounds/default/bg_music.mp3', "the theme's music was asked for");
    expect(!events.some((e) => e.kind === 'musicStarted'), 'nothing sounds before a gesture');
    expect(app.log.errors.filter((e) => !/favicon/.test(e)).length === 0,
      `no console error before the first touch: ${app.log.errors.join(' | ')}`);
    await app.tap(at.home.plus);
    await app.page.waitForFunction(() => window.rotaselect.audioEvents.some((e) => e.kind === 'musicStarted'),
      null, { timeout: 30000 });
    events = await app.audioEvents();
    expect(events.some((e) => e.kind === 'unlocked'), 'the first touch unlocked audio');
  }],

  ['a missing sound file is reported once and stays silent', async ({ context, url, expect }) => {
    const app = await App.open(context, url, { touch: true });
    for (let i = 0; i < 3; ++i) await app.tap(at.home.plus);
    await app.page.waitForFunction(() => window.rotaselect.audioEvents.some((e) => e.kind === 'failed'),
      null, { timeout: 30000 });
    const lines = app.log.find('AudioEngine: sound file sounds/button_click.mp3 not found');
    expect(lines.length === 1, `one log line names the missing file (got ${lines.length})`);
    const events = await app.audioEvents();
    expect(events.filter((e) => e.kind === 'effect' && e.file === 'sounds/button_click.mp3').length === 3,
      'every click was asked for');
    expect(!events.some((e) => e.kind === 'effectStarted' && e.file === 'sounds/button_click.mp3'),
      'nothing played for it');
  }, { refuse: ['/sounds/button_click.mp3'] }],
];

module.exports = { cases, context: phone };
