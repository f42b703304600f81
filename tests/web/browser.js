// Debian's Chromium driven by playwright-core, and the app's console log.
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');

const chromiumArgs = [
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = `${dir}/${name}`;
      if (fs.existsSync(p)) return p;
    }
  }
  return '/usr/bin/chromium';
}

function launch(extraArgs = []) {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: [...chromiumArgs, ...extraArgs] });
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const desktop = { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false };

// Collects a page's console lines; waits are on lines, never on time.
class ConsoleLog {
  constructor(page) {
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (msg) => {
      const text = msg.text();
      this.lines.push(text);
      if (msg.type() === 'error') this.errors.push(text);
      this.waiters = this.waiters.filter((w) => !w.check());
    });
    page.on('pageerror', (err) => this.errors.push(`page error: ${err.message}`));
  }

  mark() { return this.lines.length; }

  // Lines from `from` on that match `pattern` (a RegExp or a string prefix).
  find(pattern, from = 0) {
    const test = typeof pattern === 'string' ? (l) => l.startsWith(pattern) : (l) => pattern.test(l);
    return this.lines.slice(from).filter(test);
  }

  // The first line from `from` on matching `pattern`; rejects after `timeout` ms.
  waitFor(pattern, { from = 0, timeout = 60000 } = {}) {
    return new Promise((resolve, reject) => {
      const waiter = {
        check: () => {
          const found = this.find(pattern, from);
          if (found.length === 0) return false;
          clearTimeout(waiter.timer);
          resolve(found[0]);
          return true;
        },
      };
      if (waiter.check()) return;
      waiter.timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        const tail = this.lines.slice(-15).join('\n    ');
        reject(new Error(`no console line ${pattern} (last lines:\n    ${tail})`));
      }, timeout);
      this.waiters.push(waiter);
    });
  }
}

module.exports = { launch, phone, desktop, ConsoleLog, chromiumPath };
