// Lists in and out of the browser build: a pasted list fills the title rows
// through the page's real <input>, and a shared link carries the titles in
// its fragment (never sent to a server) and opens the app with them.
'use strict';
const { App, at } = require('./app');
const { desktop } = require('./browser');

// The save popup's row of text buttons: Copy titles, Share, From a file.
// The 950 x 600 panel is centred 90 above the design centre; the row is 65
// above its bottom, its buttons a quarter of its width apart.
const saveRow = (i) => [768 - 475 + 237.5 * (i + 1), 1114 - 300 + 65];

const cases = [
  ['lines pasted into a title row fill the rows after it', async ({ context, url, expect }) => {
    const app = await App.open(context, url + '?log=debug', { touch: false });
    await app.tap(at.home.ok, { settle: 20 });
    await app.tap(at.titles.row(1));
    const input = await app.editedInput();
    const mark = app.log.mark();
    // The system's paste, as a user's Ctrl+V or long-press Paste gives it.
    await input.evaluate((e) => {
      const data = new DataTransfer();
      data.setData('text/plain', 'Tea\r\n\r\n  Coffee \r\n\u00c1gua\r\n');
      e.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    const line = await app.log.waitFor('titles pasted:', { from: mark });
    expect(line === 'titles pasted: 3 from row 2, 0 left out', `the paste filled rows 2-4 (${line})`);
  }],

  ['a shared link carries the titles and opens the app with them', async ({ context, url, expect }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(url).origin });
    const app = await App.open(context, url + '?log=debug', { touch: false });
    await app.tap(at.home.ok, { settle: 20 });
    await app.tap(at.titles.save, { settle: 20 });
    // The name field has the keyboard; Escape ends that edit only.
    await app.page.keyboard.press('Escape');
    await app.frames(6);
    await app.tap(saveRow(1), { settle: 10 });
    const link = await app.page.evaluate(() => navigator.clipboard.readText());
    expect(link.startsWith(url.replace(/\/$/, '')), `the link is to the app (${link})`);
    const fragment = new URL(link).hash;
    expect(fragment.startsWith('#titles='), `the titles travel in the fragment (${fragment})`);
    expect(!new URL(link).search.includes('titles'), 'nothing of the titles is in the query a server sees');

    // Opening it: the enter-titles view with those five titles.
    const opened = await App.open(context, url + '?log=debug' + fragment, { touch: false });
    const line = await opened.log.waitFor('titles pasted:');
    expect(line === 'titles pasted: 5 from row 1, 0 left out', `the link filled the titles (${line})`);
    // The fragment is taken once: a reload does not fill the titles again.
    const mark = opened.log.mark();
    await opened.reload();
    await opened.frames(20);
    expect(opened.log.find('titles pasted:', mark).length === 0, 'a reload keeps what the user has since');
  }],
];

module.exports = { cases, context: desktop };
