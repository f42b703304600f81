// The app as a phone uses it: 390 x 844 at 3x, touch only, the back gesture.
'use strict';
const { App, at } = require('./app');
const { phone } = require('./browser');

const debug = '?log=debug';

// The value after a logged prefix ("Title OK:Apple" -> "Apple").
const after = (line, prefix) => line.slice(prefix.length);

// Start, let the wheel come up, flick it, and return what the log predicted
// and what the result view showed.
async function spinToResult(app, expect) {
  await app.tap(at.titles.start, { settle: 60 });
  const from = app.log.mark();
  await app.spin();
  const predicted = after(await app.log.waitFor('Title OK:', { from }), 'Title OK:');
  const shown = after(await app.log.waitFor('result:', { from, timeout: 90000 }), 'result:');
  expect(predicted === shown, `the result "${shown}" is the option the wheel predicted ("${predicted}")`);
  await app.frames(60);  // the result panel fades in
  return shown;
}

// The titles view is shown: its row i takes a touch and opens the keyboard
// (then editing ends).
async function onTitlesView(app, i) {
  await app.tap(at.titles.row(i));
  await app.editedInput();
  await app.page.keyboard.press('Enter');
  await app.frames(6);
}

// The count, OK, then each title typed into its row; what was typed shows
// in the results the tests spin for.
async function enterTitles(app, titles) {
  await app.typeInto(at.home.count, String(titles.length));
  await app.tap(at.home.ok, { settle: 20 });
  for (let i = 0; i < titles.length; ++i) await app.typeInto(at.titles.row(i), titles[i]);
}

const cases = [
  ['the whole road by touch, and the first touch unlocks audio', async ({ context, url, expect, expectEqual }) => {
    const app = await App.open(context, url + debug, { touch: true });
    expect(!(await app.page.evaluate(() => window.rotaselect.audioUnlocked)), 'audio is locked before any gesture');
    const errorsBefore = app.log.errors.filter((e) => !/favicon/.test(e));
    expectEqual(errorsBefore, [], 'console errors before the first touch');

    // The count field is a real numeric <input> with a Done key.
    await app.tap(at.home.count);
    const input = await app.editedInput();
    const attrs = await input.evaluate((e) => ({ mode: e.inputMode, hint: e.enterKeyHint }));
    expectEqual(attrs, { mode: 'numeric', hint: 'done' }, 'the count <input>');
    await app.page.keyboard.press('Enter');
    await app.frames(6);
    expect(await app.page.evaluate(() => window.rotaselect.audioUnlocked), 'the first touch unlocked audio');

    const titles = ['Apple', '梨子', '🍒 Cherry', 'Plum'];
    await enterTitles(app, titles);
    const drawn = await spinToResult(app, expect);
    const store = await app.storedFile('settings.kv');
    for (const t of titles) expect(store && store.includes(t), `the typed title "${t}" reached the app`);
    expect(titles.includes(drawn), `the result "${drawn}" is one of the typed titles`);

    const events = await app.audioEvents();
    const effects = (file) => events.filter((e) => e.kind === 'effect' && e.file === file).length;
    expect(effects('sounds/button_click.mp3') > 0, 'buttons clicked');
    expect(effects('sounds/collision.mp3') > 0, 'the pointer flap clicked while the wheel turned');
    expect(effects('sounds/win.mp3') === 1, 'one win sound for the result');
    expect(events.some((e) => e.kind === 'musicStarted'), 'the music started once audio was unlocked');
    expect(events.some((e) => e.kind === 'effectStarted'), 'effects sounded');

    // Replay: the wheel comes back up and spins again; then home.
    await app.tap(at.result.replay, { settle: 50 });
    const from = app.log.mark();
    await app.spin();
    await app.log.waitFor('Title OK:', { from });
    await app.log.waitFor('result:', { from, timeout: 90000 });
    await app.frames(60);
    const home = app.log.mark();
    await app.tap(at.result.home);
    await app.log.waitFor('showHomeView', { from: home });
  }],

  ['settings switches', async ({ context, url, expect }) => {
    const app = await App.open(context, url + debug, { touch: true });
    await app.tap(at.home.settings, { settle: 20 });
    let mark = (await app.audioEvents()).length;
    await app.tap(at.settings.music);
    let events = (await app.audioEvents()).slice(mark);
    expect(events.some((e) => e.kind === 'stopMusic' || (e.kind === 'musicVolume' && e.volume === 0)),
      'switching the music off silences it');
    mark = (await app.audioEvents()).length;
    await app.tap(at.settings.music);
    events = (await app.audioEvents()).slice(mark);
    expect(events.some((e) => e.kind === 'music' || (e.kind === 'musicVolume' && e.volume > 0)),
      'switching the music on plays it again');

    // Sound effects off: a click is still asked for, all but silent.
    const clickVolume = async () => {
      const before = (await app.audioEvents()).length;
      await app.tap(at.home.plus);
      const started = (await app.audioEvents()).slice(before)
        .filter((e) => e.kind === 'effectStarted' && e.file === 'sounds/button_click.mp3');
      return started.length ? started[started.length - 1].volume : null;
    };
    await app.tap(at.settings.effects);
    expect(await app.waitForStored('settings.kv', 'soundEffectOn'), 'the switch is kept in the stored settings');
    await app.tap(at.settings.close, { settle: 20 });
    const off = await clickVolume();
    expect(off !== null && off < 0.01, `a click with sound effects off is all but silent (volume ${off})`);

    await app.reload();
    const afterReload = await clickVolume();
    expect(afterReload !== null && afterReload < 0.01, `sound effects stay off after a reload (volume ${afterReload})`);
    await app.tap(at.home.settings, { settle: 20 });
    await app.tap(at.settings.effects);
    await app.tap(at.settings.close, { settle: 20 });
    const on = await clickVolume();
    expect(on > 0, `the click is heard again with sound effects on (volume ${on})`);
  }],

  ['save a list, reload the page, load the list', async ({ context, url, expect }) => {
    const app = await App.open(context, url + debug, { touch: true });
    const titles = ['Red', '緑', 'Blue 🔵'];
    await enterTitles(app, titles);
    await app.tap(at.titles.save, { settle: 20 });
    await app.editedInput();  // the name field takes the keyboard at once
    await app.page.keyboard.insertText('Colours');
    await app.page.keyboard.press('Enter');
    await app.frames(6);
    await app.tap(at.save.save, { settle: 20 });
    expect(await app.waitForStored('option.db', 'Colours'), 'the saved list is in option.db in IndexedDB');

    const mark = app.log.mark();
    await app.reload();
    const first = await app.log.waitFor(/^(showHomeView|rememberMyOptions)$/, { from: mark });
    if (first === 'showHomeView') {
      await app.tap(at.home.ok, { settle: 20 });
    }
    await app.tap(at.titles.load, { settle: 20 });
    const loaded = app.log.mark();
    await app.tap(at.load.row(0), { settle: 30 });
    await app.log.waitFor('loadOptionList', { from: loaded });
    const drawn = await spinToResult(app, expect);
    expect(titles.includes(drawn), `the loaded list was spun ("${drawn}")`);
  }],

  ['theme preview and apply', async ({ context, url, server, expect }) => {
    const app = await App.open(context, url + debug, { touch: true });
    await app.tap(at.home.theme, { settle: 30 });
    const mark = app.log.mark();
    const music = (await app.audioEvents()).length;
    await app.tap(at.themes.cell(1, app.visible()), { settle: 30 });
    await app.log.waitFor('Christmas', { from: mark });
    const events = (await app.audioEvents()).slice(music);
    expect(events.some((e) => e.kind === 'music' && e.file === 'sounds/christmas/bg_music.mp3'),
      'the previewed theme plays its music');
    await app.tap(at.themes.apply(app.visible()), { settle: 30 });
    expect(await app.waitForStored('settings.kv', 'christmas'), 'the applied theme is stored');
    expect(server.state.requests.some((r) => r.path.startsWith('/images/christmas/') && r.status === 200),
      "the theme's pictures were fetched when it was chosen");
    const before = server.state.requests.length;
    await app.reload();
    const again = server.state.requests.slice(before);
    expect(again.some((r) => r.path.startsWith('/images/christmas/')), 'after a reload the applied theme loads');
  }],

  ['the back gesture at each view', async ({ context, url, expect }) => {
    // The page before the app, to which leaving the first view returns.
    const page = await context.newPage();
    await page.goto('about:blank');
    const app = new App(page, { touch: true });
    await app.goto(url + debug);
    await app.typeInto(at.home.count, '3');
    await app.tap(at.home.ok, { settle: 20 });
    // Titles -> home.
    let mark = app.log.mark();
    await app.back();
    await app.log.waitFor('showHomeView', { from: mark });
    // A popup closes; the view under it stays.
    await app.tap(at.home.settings, { settle: 20 });
    await app.back();
    await app.tap(at.home.ok, { settle: 20 });
    await onTitlesView(app, 0);
    // Draw view -> titles.
    await app.tap(at.titles.start, { settle: 60 });
    await app.back();
    await onTitlesView(app, 1);
    // Result view -> titles.
    await spinToResult(app, expect);
    await app.back();
    await onTitlesView(app, 2);
    // Titles -> home -> the app ends (the page is left, or says it closed).
    await app.back();
    await app.page.evaluate(() => history.back());
    await app.page.waitForFunction((u) => !location.href.startsWith(u) || (window.rotaselect && window.rotaselect.closed),
      url, { timeout: 20000 });
  }],

  ['a reload in the middle of a session loses nothing committed', async ({ context, url, expect }) => {
    const app = await App.open(context, url + debug, { touch: true });
    const titles = ['One', '二', '🎲 Three'];
    await enterTitles(app, titles);
    await app.tap(at.titles.start, { settle: 10 });
    // Reload while the wheel comes up: the titles were committed on Start.
    const mark = app.log.mark();
    await app.reload();
    const store = await app.storedFile('settings.kv');
    for (const t of titles) expect(store && store.includes(t), `"${t}" is in the stored settings after a reload`);
    const first = await app.log.waitFor(/^(showHomeView|rememberMyOptions)$/, { from: mark });
    if (first === 'showHomeView') await app.tap(at.home.ok, { settle: 20 });
    const drawn = await spinToResult(app, expect);
    expect(titles.includes(drawn), `the titles came back after the reload ("${drawn}")`);
  }],
];

module.exports = { cases, context: phone };
