// A static file server for the web build: serves one folder, read only, as a web host should.
//   - content types the page needs (WebAssembly is compiled while it downloads only when served
//     as application/wasm);
//   - compressed (brotli or gzip, as the browser accepts), made once per file and kept;
//   - files whose names carry their content hash (dressup.1a2b3c4d5e6f.wasm) may be kept for a
//     year; everything else (the page, the service worker, the manifest, the icons) is checked
//     with the server every time, answered by 304 when unchanged.
//   node web/serve.mjs FOLDER [HOST] [PORT]    prints "serving http://HOST:PORT/" once listening
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest']);
export const versioned = /\.[0-9a-f]{12,}\.[a-z]+$/;

// A file as it is sent: its bytes, compressed forms and entity tag, made once per change.
async function load(cache, file) {
  const stat = await fs.stat(file);
  if (!stat.isFile()) return null;
  const known = cache.get(file);
  if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known;
  const raw = await fs.readFile(file);
  const entry = { mtimeMs: stat.mtimeMs, size: stat.size, raw, etag: `"${createHash('sha256').update(raw).digest('base64url').slice(0, 22)}"` };
  if (compressible.has(path.extname(file))) {
    entry.br = brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 9, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length } });
    entry.gzip = gzipSync(raw, { level: 9 });
  }
  cache.set(file, entry);
  return entry;
}

function encodingFor(req, entry) {
  const accepted = String(req.headers['accept-encoding'] || '');
  if (entry.br && /\bbr\b/.test(accepted)) return 'br';
  if (entry.gzip && /\bgzip\b/.test(accepted)) return 'gzip';
  return null;
}

// Starts serving `folder`; resolves to the server, the address it listens on, and the count of
// body bytes it has sent (what the browser downloaded).
export async function serve(folder, host = '127.0.0.1', port = 0) {
  const root = path.resolve(folder);
  const cache = new Map();
  const sent = { bytes: 0 };
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    // Nothing outside the folder is ever served.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(404).end();
      return;
    }
    let entry;
    try {
      entry = await load(cache, file);
    } catch {
      entry = null;
    }
    if (!entry) {
      res.writeHead(404).end();
      return;
    }
    const encoding = encodingFor(req, entry);
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': versioned.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: encoding ? `${entry.etag.slice(0, -1)}-${encoding}"` : entry.etag,
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    const match = String(req.headers['if-none-match'] || '').split(/\s*,\s*/);
    if (match.includes(headers.ETag)) {
      res.writeHead(304, headers).end();
      return;
    }
    const body = encoding ? entry[encoding] : entry.raw;
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    sent.bytes += body.length;
    res.end(body);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const { port: bound } = server.address();
  return { server, sent, url: `http://${host.includes(':') ? `[${host}]` : host}:${bound}/` };
}

// The command line: FOLDER, then nothing, PORT, or HOST PORT.
export function parseArgs(args) {
  const usage = 'usage: node web/serve.mjs FOLDER [PORT | HOST PORT]';
  const isPort = (s) => /^\d{1,5}$/.test(s) && Number(s) <= 65535;
  const [folder, ...rest] = args;
  if (!folder) return { usage };
  if (rest.length === 0) return { folder, host: '127.0.0.1', port: 8080 };
  if (rest.length === 1 && isPort(rest[0])) return { folder, host: '127.0.0.1', port: Number(rest[0]) };
  if (rest.length === 2 && rest[0] && isPort(rest[1])) return { folder, host: rest[0], port: Number(rest[1]) };
  return { usage };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { folder, host, port, usage } = parseArgs(process.argv.slice(2));
  if (usage) {
    console.error(usage);
    process.exit(2);
  }
  try {
    const { url } = await serve(folder, host, port);
    console.log(`serving ${url}`);
  } catch (e) {
    console.error(`serve: cannot listen on ${host} port ${port}: ${e.code || e.message}`);
    process.exit(1);
  }
}
