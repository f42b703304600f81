// A tiny static file server for the built site, on 127.0.0.1 at a free port.
// It counts the bytes it sends, and can be told to refuse some paths (a
// planted missing picture) or to serve other bytes for a path (state.replace,
// a new build's file).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.svg': 'image/svg+xml',
  '.mp3': 'audio/mpeg', '.ttf': 'font/ttf', '.otf': 'font/otf', '.woff2': 'font/woff2',
  '.css': 'text/css; charset=utf-8', '.data': 'application/octet-stream',
};

function startServer(root, options = {}) {
  const state = { bytes: 0, requests: [], refuse: options.refuse || [], replace: new Map() };
  const rootDir = path.resolve(root);
  const server = http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = path.normalize(path.join(rootDir, urlPath));
    if (!file.startsWith(rootDir)) {
      res.writeHead(403).end();
      return;
    }
    if (urlPath.endsWith('/')) file = path.join(file, 'index.html');
    const refused = state.refuse.some((r) => (r instanceof RegExp ? r.test(urlPath) : urlPath === r));
    const replaced = state.replace.get(urlPath);
    if (replaced) {
      state.bytes += replaced.length;
      state.requests.push({ path: urlPath, status: 200, bytes: replaced.length });
      res.writeHead(200, {
        'Content-Type': types[path.extname(urlPath).toLowerCase()] || 'application/octet-stream',
        'Content-Length': replaced.length, 'Cache-Control': 'no-cache',
      });
      res.end(replaced);
      return;
    }
    fs.stat(file, (err, st) => {
      if (refused || err || !st.isFile()) {
        state.requests.push({ path: urlPath, status: 404, bytes: 0 });
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file).toLowerCase()] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      };
      state.bytes += st.size;
      state.requests.push({ path: urlPath, status: 200, bytes: st.size });
      res.writeHead(200, headers);
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        state,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

module.exports = { startServer };

if (require.main === module) {
  startServer(process.argv[2] || '.').then((s) => console.log(`serving ${process.argv[2] || '.'} at ${s.url}`));
}
