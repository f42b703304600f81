// Runs the browser tests of the web build: `node run.js [site dir] [suite...]`.
// Serves the site on 127.0.0.1, drives Debian's Chromium, prints a summary
// and exits non-zero when any case fails.
'use strict';
const path = require('path');
const fs = require('fs');
const { startServer } = require('./server');
const { launch, chromiumPath } = require('./browser');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web/site'));
const only = process.argv.slice(3);
const suites = ['phone', 'desktop', 'lists', 'audio', 'offline', 'compare'].filter((s) => only.length === 0 || only.includes(s));

class Failure extends Error {}

function expect(cond, message) {
  if (!cond) throw new Failure(message);
}

function expectEqual(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Failure(`${what}: got ${a}, expected ${e}`);
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.error(`no web build at ${site} (build it with scripts/test-web.sh or scripts/web.sh)`);
    process.exit(2);
  }
  console.log(`site ${site}, browser ${chromiumPath()}`);
  const results = [];
  const browser = await launch();
  try {
    for (const name of suites) {
      const suite = require(`./${name}.test.js`);
      for (const [caseName, fn, serverOptions] of suite.cases) {
        const full = `${name}: ${caseName}`;
        const server = await startServer(site, serverOptions || {});
        const context = await browser.newContext(suite.context || {});
        const started = Date.now();
        let error = null;
        // A case that hangs (a page that left too early, say) fails after
        // four minutes instead of stopping the run.
        let timer;
        const limit = new Promise((resolve, reject) => {
          timer = setTimeout(() => reject(new Failure('the case did not finish within 240 s')), 240000);
        });
        try {
          await Promise.race([fn({ browser, context, server, site, url: server.url, expect, expectEqual }), limit]);
        } catch (e) {
          error = e;
        } finally {
          clearTimeout(timer);
        }
        await context.close().catch(() => {});
        await server.close();
        const seconds = ((Date.now() - started) / 1000).toFixed(1);
        results.push({ name: full, error });
        console.log(`${error ? 'FAIL' : 'ok  '} ${full} (${seconds} s)${error ? `\n     ${error.stack || error}` : ''}`);
      }
    }
  } finally {
    await browser.close();
  }
  const failed = results.filter((r) => r.error);
  console.log(`\n${results.length - failed.length} of ${results.length} browser test cases passed`);
  for (const f of failed) console.log(`  failed: ${f.name}`);
  process.exit(failed.length ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
module.exports = { Failure };
