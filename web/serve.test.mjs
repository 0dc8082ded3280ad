// The static server as a web host should be: compressed answers that decode to the file, caching
// fit for content-named files, 304 for an unchanged file, nothing outside the folder, and the
// command line's forms.
//   node --test web/serve.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { parseArgs, serve } from './serve.mjs';

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    request(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject).end();
  });
}

test('files are served compressed, cached as their names allow, and only from the folder', async () => {
  const root = mkdtempSync(path.join(tmpdir(), 'dressup-serve-'));
  const site = path.join(root, 'site');
  mkdirSync(site);
  const wasm = Buffer.alloc(50000, 'wasm ');
  writeFileSync(path.join(site, 'dressup.0123456789ab.wasm'), wasm);
  writeFileSync(path.join(site, 'index.html'), '<!doctype html><p>page</p>');
  writeFileSync(path.join(root, 'secret.txt'), 'not served');
  const { server, url, sent } = await serve(site);
  try {
    const br = await get(`${url}dressup.0123456789ab.wasm`, { 'accept-encoding': 'gzip, deflate, br' });
    assert.equal(br.headers['content-type'], 'application/wasm');
    assert.equal(br.headers['content-encoding'], 'br');
    assert.deepEqual(brotliDecompressSync(br.body), wasm);
    assert.match(br.headers['cache-control'], /max-age=31536000, immutable/);
    const gz = await get(`${url}dressup.0123456789ab.wasm`, { 'accept-encoding': 'gzip' });
    assert.equal(gz.headers['content-encoding'], 'gzip');
    assert.deepEqual(gunzipSync(gz.body), wasm);
    const plain = await get(`${url}dressup.0123456789ab.wasm`);
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.deepEqual(plain.body, wasm);
    assert.equal(sent.bytes, br.body.length + gz.body.length + wasm.length, 'the bytes sent are counted');

    const page = await get(url, { 'accept-encoding': 'gzip' });
    assert.equal(page.headers['cache-control'], 'no-cache', 'the page is checked every time');
    assert.equal((await get(url, { 'accept-encoding': 'gzip', 'if-none-match': page.headers.etag })).status, 304);
    writeFileSync(path.join(site, 'index.html'), '<!doctype html><p>a new page</p>');
    assert.equal((await get(url, { 'accept-encoding': 'gzip', 'if-none-match': page.headers.etag })).status, 200, 'a changed file is sent again');

    for (const escape of ['../secret.txt', '%2e%2e/secret.txt', '..%2fsecret.txt', '%2e%2e%2fsecret.txt'])
      assert.equal((await get(`${url}${escape}`)).status, 404, escape);
    assert.equal((await get(`${url}missing.js`)).status, 404);
  } finally {
    server.close();
    rmSync(root, { recursive: true, force: true });
  }
});

test('the command line takes nothing, a port, or a host and a port', () => {
  const cases = [
    [['site'], { folder: 'site', host: '127.0.0.1', port: 8080 }],
    [['site', '19011'], { folder: 'site', host: '127.0.0.1', port: 19011 }],
    [['site', '0.0.0.0', '19011'], { folder: 'site', host: '0.0.0.0', port: 19011 }],
    [[], null],
    [['site', 'localhost'], null],
    [['site', '70000'], null],
    [['site', 'host', 'port'], null],
    [['site', 'a', '1', 'b'], null],
  ];
  for (const [args, want] of cases) {
    const got = parseArgs(args);
    if (want) assert.deepEqual(got, want, args.join(' '));
    else assert.match(got.usage, /^usage: /, args.join(' '));
  }
});
