// What the browser test and the budget script share: the web build served on loopback, Debian's
// chromium driven headless by puppeteer-core, real touch events through the DevTools protocol,
// and the game's scene line read from the console.
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Measures the page's sound: every node that plays into the speakers goes through an analyser,
// and soundLevel() is the loudest sample the analysers hold now.
function listenToSound() {
  const connect = AudioNode.prototype.connect;
  const analysers = [];
  AudioNode.prototype.connect = function (dest, ...rest) {
    if (dest instanceof AudioDestinationNode && !(this instanceof AnalyserNode)) {
      const a = this.context.createAnalyser();
      a.fftSize = 2048;
      analysers.push(a);
      connect.call(this, a);
      return connect.call(a, dest, ...rest);
    }
    return connect.call(this, dest, ...rest);
  };
  window.soundLevel = () => {
    let peak = 0;
    for (const a of analysers) {
      const d = new Float32Array(a.fftSize);
      a.getFloatTimeDomainData(d);
      for (const v of d) peak = Math.max(peak, Math.abs(v));
    }
    return peak;
  };
  window.audioState = () => (window.Module && Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
}

// Starts chromium on the served build. Nothing leaves the machine: every request to another
// address than the loopback one is refused, and so is any request `refuse(url)` names.
// `before(game)` runs before the page is opened.
export async function openGame(site, { width = 1280, height = 800, scale = 1, refuse = () => false, intercept = true, before, waitUntil = 'load' } = {}) {
  const { server, url, sent } = await serve(site);
  // No host name resolves: an outbound link opens its tab, and nothing leaves the machine.
  const args = ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--autoplay-policy=user-gesture-required', '--enable-unsafe-swiftshader',
                `--window-size=${width},${height}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // The popup blocker stays on: a link opens its tab only as a touch would let it in any browser.
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
                                           ignoreDefaultArgs: ['--disable-popup-blocking'] });
  const page = await browser.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  // Chromium holds back a service worker's update checks from a page whose requests are
  // intercepted, so a test of the worker turns interception off (host names still resolve nowhere).
  if (intercept) {
    await page.setRequestInterception(true);
    page.on('request', (r) => ((r.url().startsWith(url) || r.url().startsWith('data:')) && !refuse(r.url()) ? r.continue() : r.abort()));
  }
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: true });
  await page.evaluateOnNewDocument(listenToSound);
  // What the page's Content-Security-Policy refuses reaches the log (chromium reports it only to
  // its own console otherwise).
  await page.evaluateOnNewDocument(() => document.addEventListener('securitypolicyviolation', (e) =>
    console.log(`Content Security Policy refused ${e.blockedURI} (${e.effectiveDirective})`)));
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const game = new Game(browser, server, page, cdp, log, url, sent);
  if (before) await before(game);
  await page.goto(url, { waitUntil });
  return game;
}

export class Game {
  constructor(browser, server, page, cdp, log, url, sent) {
    Object.assign(this, { browser, server, page, cdp, log, url, sent });
  }

  soundLevel() {
    return this.page.evaluate(() => window.soundLevel());
  }

  audioState() {
    return this.page.evaluate(() => window.audioState());
  }

  screenshot(file) {
    return this.page.screenshot({ path: file });
  }

  // A point of the stage in the page's CSS pixels, as the game draws it: 800 units high, as wide
  // as the window's shape asks (1160 to 1867 units) around the 1280-unit layout, bars beyond.
  stageToCss(x, y) {
    const { width, height } = this.page.viewport();
    const wide = this.stageWidth(), fit = this.stageUnit();
    return { x: (width - wide * fit) / 2 + (x - (1280 - wide) / 2) * fit, y: (height - 800 * fit) / 2 + y * fit };
  }

  stageWidth() {
    const { width, height } = this.page.viewport();
    return Math.min(Math.max(800 * width / height, 1160), 800 * 21 / 9);
  }

  // CSS pixels per stage unit.
  stageUnit() {
    const { width, height } = this.page.viewport();
    return Math.min(width / this.stageWidth(), height / 800);
  }

  // The point at fractions of a clip's box as the display has it now, in CSS pixels.
  async at(path, fx, fy) {
    return (await this.atAll(path, [[fx, fy]]))[0];
  }

  // The points at fractions [fx, fy] of a clip's box, all from one reading of the display: the doll
  // sways a little, and points read one after another would come from different moments.
  async atAll(path, fractions) {
    const c = (await this.scene()).get(path);
    if (!c) throw new Error(`no ${path} on the display`);
    const dpr = this.page.viewport().deviceScaleFactor;
    return fractions.map(([fx, fy]) => ({ x: (c.x + c.w * fx) / dpr, y: (c.y + c.h * fy) / dpr }));
  }

  // The colours (rrggbb) at points of the page (CSS pixels) as it shows them now, from a screenshot.
  async pixels(points) {
    const png = await this.page.screenshot({ encoding: 'base64' });
    const dpr = this.page.viewport().deviceScaleFactor;
    const at = points.map((p) => [Math.floor(p.x * dpr), Math.floor(p.y * dpr)]);
    return this.page.evaluate(async (data, at) => {
      // Decoded here rather than fetched as a data: address, which the page's policy refuses.
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      return at.map(([x, y]) => [...c.getImageData(x, y, 1, 1).data.slice(0, 3)].map((v) => v.toString(16).padStart(2, '0')).join(''));
    }, png, at);
  }

  // The share of the page's pixels, as it shows them now, that are pure black (letterbox bars).
  async blackShare() {
    const png = await this.page.screenshot({ encoding: 'base64' });
    return this.page.evaluate(async (data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      const d = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let black = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 0) ++black;
      return black / (d.length / 4);
    }, png);
  }

  // Waits out an advert break's house advert and closes it.
  async throughBreak(shot, name) {
    await sleep(3500);
    for (let i = 0; i < 30; ++i) {
      const s = await this.scene();
      const close = s.clips.find((c) => c.path.endsWith('/close_btn') && c.visible);
      if (close) {
        await shot(name);
        return this.tapClip(close.path);
      }
      await sleep(300);
    }
    throw new Error('the advert has no close control');
  }

  async close() {
    await this.browser.close();
    this.server.close();
    this.server.closeAllConnections();
  }

  // The server goes away: from now on the page has no network.
  offline() {
    this.server.close();
    this.server.closeAllConnections();
  }

  // Whether the page element with this id is shown.
  shown(id) {
    return this.page.evaluate((id) => document.getElementById(id).classList.contains('shown'), id);
  }

  // Waits until the game has drawn its first frame.
  started(ms = 30000) {
    return this.page.waitForFunction(() => window.dressupFirstFrameMs !== undefined, { timeout: ms });
  }

  // Waits for a console line that contains `text`, at or after line `from`; returns its index.
  async waitLog(text, { from = 0, ms = 20000 } = {}) {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
      const i = this.log.findIndex((l, k) => k >= from && l.includes(text));
      if (i >= 0) return i;
    }
    throw new Error(`no console line with "${text}" within ${ms} ms`);
  }

  // The scene as the game dumps it: every named clip with its path, frame, visibility and box.
  async scene() {
    const from = this.log.length;
    await this.page.evaluate(() => window.dressupScene());
    const i = await this.waitLog('scene: ', { from, ms: 5000 });
    return new Scene(JSON.parse(this.log[i].slice(this.log[i].indexOf('scene: ') + 7)));
  }

  // Waits until a clip is on the display and visible (the title comes after the intro).
  async waitClip(path, ms = 20000) {
    await this.started(30000);
    for (const end = Date.now() + ms; Date.now() < end; await sleep(200)) {
      const c = (await this.scene()).get(path);
      if (c && c.visible) return c;
    }
    throw new Error(`no ${path} on the display within ${ms} ms`);
  }

  // Touch points: [{x, y, id}] in CSS pixels; CDP turns each change into a real touch event.
  touch(type, points) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id ?? 0, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  async tap(x, y) {
    await this.touch('touchStart', [{ x, y }]);
    await sleep(60);
    await this.touch('touchEnd', []);
    await sleep(250);
  }

  // A finger pressed at the first point, moved through the others and lifted.
  async stroke(points) {
    await this.touch('touchStart', [points[0]]);
    for (const p of points.slice(1)) {
      await sleep(30);
      await this.touch('touchMove', [p]);
    }
    await sleep(30);
    await this.touch('touchEnd', []);
    await sleep(250);
  }

  // A tap at the centre of a clip as the display has it now (boxes are in canvas pixels).
  async tapClip(path) {
    const c = (await this.scene()).get(path);
    if (!c) throw new Error(`no ${path} on the display`);
    const dpr = await this.page.evaluate(() => devicePixelRatio);
    await this.tap((c.x + c.w / 2) / dpr, (c.y + c.h / 2) / dpr);
  }
}

export class Scene {
  constructor(clips) {
    this.clips = clips;
  }
  get(path) {
    return this.clips.find((c) => c.path === path);
  }
  field(path, key) {
    const c = this.get(path);
    return c ? c[key] : undefined;
  }
}
