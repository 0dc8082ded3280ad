// The browser's fetch backend against a real https server on loopback, in Debian's chromium,
// headless: what the game would be handed for a good body, a missing file, a body past the cap
// that announces no length, a server that is not there, and a plain http address.
//   node --test web/fetch.test.mjs        (after scripts/web.sh --test)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const build = path.join(process.env.DRESSUP_WEB_BUILD || path.join(root, 'build-web'), 'build');

// A certificate for this run only, made by openssl; the browser is told to accept it.
function certificate() {
  const dir = mkdtempSync(path.join(tmpdir(), 'dressup-fetch-'));
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1',
                           '-keyout', path.join(dir, 'key.pem'), '-out', path.join(dir, 'cert.pem')], { stdio: 'ignore' });
  const pair = { key: readFileSync(path.join(dir, 'key.pem')), cert: readFileSync(path.join(dir, 'cert.pem')) };
  rmSync(dir, { recursive: true });
  return pair;
}

const small = Buffer.from(Array.from({ length: 3000 }, (_, i) => i % 251));
const page = '<!doctype html><body><script>var Module = { onFetched() {} };</script><script src="fetch_check.js"></script>';

// How many pieces of the endless body went out before its answer closed.
let endlessSent = 0;

function serve() {
  const server = createServer(certificate(), (req, res) => {
    const send = (type, body) => res.writeHead(200, { 'Content-Type': type }).end(body);
    if (req.url === '/') return send('text/html', page);
    if (req.url === '/fetch_check.js') return send('text/javascript', readFileSync(path.join(build, 'fetch_check.js')));
    if (req.url === '/fetch_check.wasm') return send('application/wasm', readFileSync(path.join(build, 'fetch_check.wasm')));
    if (req.url === '/small.png') return send('image/png', small);
    if (req.url === '/endless.png') {
      // Chunked, with no length: a megabyte in 16 KiB pieces, unless the client goes first.
      res.writeHead(200, { 'Content-Type': 'image/png' });
      let sent = 0;
      res.on('close', () => { endlessSent = sent; });
      const more = () => {
        if (res.destroyed || sent >= 64) return res.end();
        sent += 1;
        res.write(Buffer.alloc(16384, 7), () => setTimeout(more, 5));
      };
      return more();
    }
    res.writeHead(404).end('not here');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

test('the browser fetch hands the game what the server sent, and nothing past the cap', { timeout: 60000 }, async (t) => {
  const server = await serve();
  const base = `https://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, acceptInsecureCerts: true,
    args: ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
  try {
    const tab = await browser.newPage();
    await tab.goto(`${base}/`);
    await tab.waitForFunction(() => typeof Module._check_fetch === 'function' && Module.calledRun, { timeout: 20000 });
    const fetchOne = (url) => tab.evaluate((u) => new Promise((resolve) => {
      Module.onFetched = (ok, size, sum, error) => resolve({ ok: !!ok, size, sum, error });
      Module.ccall('check_fetch', null, ['string'], [u]);
    }), url);

    const sum = small.reduce((a, b) => a + b, 0);
    const cases = [
      ['a good body arrives whole', `${base}/small.png`, { ok: true, size: small.length, sum }],
      ['a missing file fails', `${base}/missing.png`, { ok: false, size: 0 }],
      ['a body past the cap is cut off, not handed over', `${base}/endless.png`, { ok: false, size: 0, error: /too large/ }],
      ['a server that is not there fails', 'https://127.0.0.1:9/panel.png', { ok: false, size: 0 }],
      ['a plain http address is refused', `http://127.0.0.1:${server.address().port}/small.png`, { ok: false, size: 0, error: /https/ }],
    ];
    for (const [name, url, want] of cases) {
      await t.test(name, async () => {
        const got = await fetchOne(url);
        assert.equal(got.ok, want.ok);
        assert.equal(got.size, want.size);
        if (want.sum !== undefined) assert.equal(got.sum, want.sum);
        if (want.error) assert.match(got.error, want.error);
      });
    }
    await t.test('the transfer past the cap is stopped, not read to its end', async () => {
      for (let i = 0; i < 50 && endlessSent === 0; ++i) await new Promise((r) => setTimeout(r, 100));
      assert.ok(endlessSent > 0 && endlessSent < 64, `the browser took ${endlessSent} of 64 pieces`);
    });
  } finally {
    await browser.close();
    server.close();
  }
});
