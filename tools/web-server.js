// A small static server for the browser build: serves one directory (the
// site) and nothing outside it, no directory listings, the MIME types the
// app needs (WebAssembly, the manifest), and 127.0.0.1 unless told.
//   node tools/web-server.js [--root DIR] [--host ADDR] [--port N]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const args = process.argv.slice(2);
function option(name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}
const given = option('--root', path.join(__dirname, '..', 'build-web', 'site'));
if (!fs.existsSync(path.join(given, 'index.html'))) {
  console.error(`web-server: ${given} holds no site (build it first: bash scripts/web.sh)`);
  process.exit(1);
}
const root = fs.realpathSync(given);
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '8080'));
if (!Number.isInteger(port) || port <= 0 || port > 65535) {
  console.error(`web-server: --port needs a number from 1 to 65535, not ${option('--port')}`);
  process.exit(2);
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.css': 'text/css; charset=utf-8', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
  '.mp3': 'audio/mpeg', '.ttf': 'font/ttf', '.otf': 'font/otf', '.woff2': 'font/woff2'
};

// Compressed once per file version: the module and the fonts shrink to a
// third, which is what a phone on a slow line waits for.
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.css', '.txt', '.svg', '.ttf', '.otf']);
const gzipped = new Map();
function gzipOf(file, stat) {
  const key = `${file}:${stat.size}:${stat.mtimeMs}`;
  let body = gzipped.get(file);
  if (!body || body.key !== key) {
    body = { key, bytes: zlib.gzipSync(fs.readFileSync(file), { level: 9 }) };
    gzipped.set(file, body);
  }
  return body.bytes;
}

function refuse(res, code, text) {
  res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(text + '\n');
}

const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') return refuse(res, 405, 'only GET and HEAD');
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://site').pathname);
  } catch (e) {
    return refuse(res, 400, 'bad address');
  }
  if (name.includes('\0')) return refuse(res, 400, 'bad address');
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  fs.realpath(file, (err, real) => {
    // Nothing outside the site, also not through a link.
    if (err || (real !== root && !real.startsWith(root + path.sep))) return refuse(res, 404, 'not found');
    fs.stat(real, (statErr, stat) => {
      if (statErr || !stat.isFile()) return refuse(res, 404, 'not found');
      const ext = path.extname(real).toLowerCase();
      const headers = {
        'Content-Type': types[ext] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
        'Vary': 'Accept-Encoding'
      };
      if (compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        let body;
        try {
          body = gzipOf(real, stat);
        } catch (e) {
          return refuse(res, 500, 'cannot read');
        }
        headers['Content-Encoding'] = 'gzip';
        headers['Content-Length'] = body.length;
        res.writeHead(200, headers);
        return res.end(req.method === 'HEAD' ? undefined : body);
      }
      headers['Content-Length'] = stat.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(real).on('error', () => res.destroy()).pipe(res);
    });
  });
});
server.on('error', (e) => {
  console.error(`web-server: cannot serve on ${host}:${port} (${e.message})`);
  process.exit(1);
});
server.listen(port, host, () => {
  const shown = host.includes(':') ? `[${host}]` : host;
  console.log(`Serving ${root} on http://${shown}:${port}/ (Ctrl+C stops)`);
});
