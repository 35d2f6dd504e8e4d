// Serves the browser build's folder on the loopback, as a static host does.
// `encoding` stands for the kind of host:
//   'gzip'  a host that serves precompressed gzip (nginx's gzip_static, and
//           the like): a file's gzip copy beside it (firstbell-1.wasm.gz)
//           where the browser takes gzip, else the file gzipped as it is
//           sent (at zlib's usual level, 6), as most hosts do;
//   'br'    a host that serves precompressed brotli as well: first a file's
//           brotli copy (firstbell-1.wasm.br) where the browser takes
//           brotli, else as 'gzip';
//   null    the files as they are.
// With an ETag, answering 304 to a request that has the same;
// and, for the failure tests, with one fault set at a time:
//
//   { file: 'firstbell-title.data', status: 404 }     answers 404 (or 500)
//   { file, cutAt: n }                                 sends up to byte n, then cuts
//   { file, stallAt: n }                               sends up to byte n, then nothing
//   { file, zeroFrom: n }                              the bytes from n are zeros, length as ever
//
// Every request and the bytes sent for it are counted (`log`), and the moment
// a cut or stall first happened is kept (`faultAt`, Date.now()).
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                '.json': 'application/json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
                '.webp': 'image/webp', '.webmanifest': 'application/manifest+json' };

export async function serve(siteArg) {
  const site = path.resolve(siteArg);
  const gzipped = new Map();
  const state = { encoding: null, fault: null, faultAt: 0, delay: {}, log: [], sockets: new Set() };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\//, '') || 'index.html';
    const file = path.join(site, name);
    const fault = state.fault && state.fault.file === name ? state.fault : null;
    const entry = { name, bytes: 0, at: Date.now() };
    state.log.push(entry);
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        (fault && fault.status)) {
      res.writeHead(fault && fault.status ? fault.status : 404).end();
      return;
    }
    let body = fs.readFileSync(file);
    if (fault && fault.zeroFrom !== undefined) {
      body = Buffer.from(body);
      body.fill(0, fault.zeroFrom);
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    // Ranges of the file as it is (not compressed).
    const range = /^bytes=(\d+)-$/.exec(req.headers.range || '');
    const accepted = (req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    let status = 200, from = 0;
    if (range && Number(range[1]) < body.length) {
      from = Number(range[1]);
      headers['Content-Range'] = `bytes ${from}-${body.length - 1}/${body.length}`;
      body = body.subarray(from);
      status = 206;
    } else if (state.encoding === 'br' && accepted.includes('br') && !fault && fs.existsSync(`${file}.br`)) {
      body = fs.readFileSync(`${file}.br`);
      headers['Content-Encoding'] = 'br';
    } else if (state.encoding && accepted.includes('gzip') && !fault && fs.existsSync(`${file}.gz`)) {
      body = fs.readFileSync(`${file}.gz`);
      headers['Content-Encoding'] = 'gzip';
    } else if (state.encoding && accepted.includes('gzip') && !/\.(png|webp)$/.test(name) && !fault) {
      if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(body, { level: 6 }));
      body = gzipped.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    headers.ETag = `"${crypto.createHash('sha1').update(body).digest('hex').slice(0, 16)}"`;
    entry.encoding = headers['Content-Encoding'] || 'identity';
    if (status === 200 && !fault && req.headers['if-none-match'] === headers.ETag) {
      res.writeHead(304, { ETag: headers.ETag, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' }).end();
      entry.status = 304;
      return;
    }
    headers['Content-Length'] = body.length;
    const send = () => {
      res.writeHead(status, headers);
      // A fault stays where it is in the file, whatever range is asked for.
      const at = fault ? (fault.cutAt ?? fault.stallAt) : undefined;
      const stopAt = at === undefined ? undefined : Math.max(0, at - from);
      if (stopAt === undefined) {
        entry.bytes = body.length;
        res.end(body);
        return;
      }
      entry.bytes = stopAt;
      res.write(body.subarray(0, stopAt), () => {
        if (!state.faultAt) state.faultAt = Date.now();
        if (fault.cutAt !== undefined) setTimeout(() => res.destroy(), 50);
      });
    };
    const delay = state.delay[name] || 0;
    if (delay) setTimeout(send, delay);
    else send();
  });
  server.on('connection', (s) => {
    state.sockets.add(s);
    s.on('close', () => state.sockets.delete(s));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  state.url = `http://127.0.0.1:${server.address().port}/`;
  state.close = () => {
    for (const s of state.sockets) s.destroy();
    server.close();
  };
  return state;
}
