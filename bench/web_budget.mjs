// The web build's budgets, measured in Debian's chromium, headless, on loopback:
//   - everything the player downloads, compressed as a web host serves it (gzip -9, brotli);
//   - the first frame after the page starts loading (cache off, several loads);
//   - frames a second while a finger paints at the makeup and hair-dye stages, with the game's
//     own work in each frame beside it;
//   - the wasm heap after a whole game.
// Each is measured for a 1280 x 800 page and for a tablet-sized one at twice the pixel density.
// Then a cheap tablet (the tablet-sized page with the CPU slowed 4x): the first frame, the title at
// rest (2-7 s after it shows, and for 5 s once the game has made all it makes ahead there), and
// the longest frame after each tap of the road to the dye stage.
//   node bench/web_budget.mjs [--cheap-tablet] [SITE]   (after scripts/web.sh --test; SITE defaults to
//   build-web/site; --cheap-tablet runs only the cheap tablet)
import { readFileSync, readdirSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { openGame, sleep } from '../web/browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const onlyTablet = args[0] === '--cheap-tablet';
if (onlyTablet) args.shift();
const site = args[0] || path.join(root, 'build-web/site');
const mb = (n) => (n / 1e6).toFixed(2);

function downloadSize() {
  let raw = 0, gz = 0, br = 0;
  for (const name of readdirSync(site)) {
    const bytes = readFileSync(path.join(site, name));
    raw += bytes.length;
    gz += gzipSync(bytes, { level: 9 }).length;
    br += brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  console.log(`download: ${mb(raw)} MB raw, ${mb(gz)} MB gzip, ${mb(br)} MB brotli (budget 4 MB compressed)`);
}

async function firstFrame(page, loads = 5) {
  const game = await openGame(site, page);
  const times = [];
  try {
    // Every load a first visit: no browser cache and no service worker.
    await game.page.setCacheEnabled(false);
    await game.page.setBypassServiceWorker(true);
    for (let i = 0; i < loads; ++i) {
      await game.page.goto(game.url);
      await game.page.waitForFunction(() => window.dressupFirstFrameMs !== undefined, { timeout: 20000 });
      times.push(await game.page.evaluate(() => window.dressupFirstFrameMs));
    }
  } finally {
    await game.close();
  }
  times.sort((a, b) => a - b);
  console.log(`${page.name}: first frame: median ${times[times.length >> 1].toFixed(0)} ms, worst ${times.at(-1).toFixed(0)} ms of ${loads} loads (budget 1000 ms)`);
}

// The page as the browser shows it now, as a PNG in base64.
const shot = (game) => game.page.screenshot({ encoding: 'base64' });

// Pixels of `box` (canvas pixels) whose colour changed between two screenshots by more than a
// little on some channel, leaving out the boxes in `skip` (the brush, which moves with the finger).
function changedPixels(game, before, after, box, skip) {
  return game.page.evaluate(async (before, after, box, skip) => {
    const decode = async (data) => {
      // Decoded from bytes, not fetched: the page's Content-Security-Policy lets it fetch nothing
      // but its own files.
      const png = Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([png], { type: 'image/png' }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      return c.getImageData(box.x, box.y, box.w, box.h).data;
    };
    const [a, b] = [await decode(before), await decode(after)];
    const inside = (x, y, r) => x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    let changed = 0;
    for (let y = 0; y < box.h; ++y)
      for (let x = 0; x < box.w; ++x) {
        if (skip.some((r) => inside(box.x + x, box.y + y, r))) continue;
        const i = 4 * (y * box.w + x);
        if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2])) > 24) ++changed;
      }
    return changed;
  }, before, after, box, skip);
}

// With a swatch picked on `canvas`, a finger goes round a circle over `area` (stage units, a spot
// the canvas's mask lets paint show) for `seconds`: one move at the start of every frame the
// browser shows. The moves are touch events made in the page and sent to the game's canvas from
// an animation-frame callback, as a finger's would come (a move sent from here takes longer than
// a frame to arrive at twice the pixel density). The page counts the frames shown, and times the
// game's own work in each (emscripten's main loop calls the page before and after every frame);
// both stop with the stroke. The finger then taps an empty spot, so the brush leaves the canvas,
// and the pixels the stroke changed in the mask's box show that it painted.
async function paintFps(game, label, canvas, area, seconds = 5) {
  const before = await shot(game);
  const brushBefore = (await game.scene()).get(`${canvas}/pensula`);
  const fit = game.stageUnit();
  const centre = game.stageToCss(area.x, area.y);
  const [shown, moves, work] = await game.page.evaluate(async (cx, cy, r, seconds) => {
    const target = Module.canvas;
    const send = (type, x, y) => {
      const t = new Touch({ identifier: 1, target, clientX: x, clientY: y, pageX: x, pageY: y, screenX: x, screenY: y,
                            radiusX: 4, radiusY: 4, force: 1 });
      const down = type === 'touchend' ? [] : [t];
      target.dispatchEvent(new TouchEvent(type, { touches: down, targetTouches: down, changedTouches: [t],
                                                  bubbles: true, cancelable: true }));
    };
    const work = [];
    let began = 0;
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => { work.push(performance.now() - began); };
    const shown = [];
    let moves = 0;
    send('touchstart', cx + r, cy);
    await new Promise((done) => {
      const frame = (t) => {
        shown.push(t);
        if (t - shown[0] >= seconds * 1000) return done();
        ++moves;
        send('touchmove', cx + Math.cos(moves / 20) * r, cy + Math.sin(moves / 20) * r);
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    send('touchend', cx, cy);
    Module.preMainLoop = Module.postMainLoop = undefined;
    return [shown, moves, work];
  }, centre.x, centre.y, area.r * fit, seconds);
  const aside = game.stageToCss(1100, 420);
  await game.tap(aside.x, aside.y);
  const scene = await game.scene();
  const painted = await changedPixels(game, before, await shot(game), scene.get(`${canvas}/masca`),
                                      [brushBefore, scene.get(`${canvas}/pensula`)]);
  const fps = ((shown.length - 1) * 1000) / (shown.at(-1) - shown[0]);
  work.sort((a, b) => a - b);
  const pct = (q) => work[Math.min(work.length - 1, Math.floor(work.length * q))].toFixed(1);
  console.log(`painting at ${label}: ${fps.toFixed(1)} frames a second shown, ${(moves / (shown.length - 1)).toFixed(2)} ` +
              `moves a frame, ${painted} pixels painted in the mask's box; the game's work a frame: ` +
              `median ${pct(0.5)} ms, 99th percentile ${pct(0.99)} ms, worst ${work.at(-1).toFixed(1)} ms ` +
              `(budget: 60 fps, so under 16.7 ms)`);
  if (painted === 0) throw new Error(`painting at ${label} painted nothing`);
}

async function wholeGame(page) {
  const game = await openGame(site, page);
  const L = 'container/Level_1';
  try {
    await game.waitLog('f2', { ms: 30000 });
    await sleep(500);
    await game.tapClip('container/SplashScreen/playBtn');
    await game.tapClip(`${L}/machiaj_btn`);
    await game.tapClip(`${L}/machiaj/machiaj5`);
    await paintFps(game, `${page.name}: the makeup stage`, `${L}/machiaj`, { x: 640, y: 190, r: 40 });
    for (const tool of ['ruj_btn', 'ruj_texturi']) {
      await game.tapClip(`${L}/mana_mc`);
      await game.tapClip(`${L}/${tool}`);
    }
    await game.tapClip(`${L}/mana_mc`);
    await game.tapClip(`${L}/next1`);
    await game.tapClip(`${L}/hairstyle4`);
    await game.tapClip(`${L}/next1`);
    await game.tapClip(`${L}/hairstyle_holder/machiaj5`);
    // The fringe of hairstyle 4, across the top of the head.
    await paintFps(game, `${page.name}: the hair-dye stage`, `${L}/hairstyle_holder`, { x: 640, y: 80, r: 22 });
    await game.tapClip(`${L}/next_vopsea`);
    await game.throughBreak(async () => {});
    for (const c of ['rochii', 'pantofi', 'genti', 'lanturi', 'bratari', 'chestiipar']) {
      await game.tapClip(`${L}/${c}_btn`);
      await game.tapClip(`${L}/${c}doi_holder`);
    }
    await game.tapClip(`${L}/next1`);
    await game.throughBreak(async () => {});
    await sleep(1000);
    const [heap, used] = await game.page.evaluate(() => [Module.HEAPU8.length, Module._dressup_heap_bytes()]);
    const stage = (await game.scene()).field(L, 'frame');
    console.log(`${page.name}: wasm heap after a whole game (stage ${stage}): ${mb(heap)} MB reserved, ${mb(used)} MB in use`);
  } finally {
    await game.close();
  }
}

// A cheap tablet: a 1000 x 700 page at twice the pixel density with the CPU slowed 4 times. Every
// animation-frame callback is timed (the game's frames are the page's only ones): the first frame
// after the page starts to load; the share of the time the title at rest spends in them, from 2 to
// 7 s after the title's "f2", and for 5 s from when the game first has nothing left to make (the
// pictures and texts it makes ahead, which it counts after each frame); and, after each tap of
// the road from Play to the dye stage, the longest callback and the longest wait between two
// frames in the second after the tap.
async function cheapTablet() {
  const page = { name: '1000x700 page at 2x with the CPU 4x slower', width: 1000, height: 700, scale: 2 };
  const game = await openGame(site, page);
  const L = 'container/Level_1';
  try {
    await game.page.evaluateOnNewDocument(() => {
      const raf = window.requestAnimationFrame.bind(window);
      // [start, ms, the game's own ms, pictures and texts it has still to make] of every
      // animation-frame callback
      window.callbacks = [];
      window.gameWork = 0;
      window.requestAnimationFrame = (cb) => raf((t) => {
        const began = performance.now();
        window.gameWork = 0;
        try {
          cb(t);
        } finally {
          const toMake = typeof Module !== 'undefined' && Module._dressup_to_make ? Module._dressup_to_make() : -1;
          window.callbacks.push([began, performance.now() - began, window.gameWork, toMake]);
        }
      });
    });
    // The load openGame began runs to its first frame first: the test server compresses each file
    // once, on its first request, and a load measured while it does waits for it (a static host
    // sends files compressed ahead). The measured load starts from an empty page, not while the
    // game that ran is unloaded.
    await game.page.waitForFunction(() => window.dressupFirstFrameMs !== undefined, { timeout: 60000 });
    await game.page.goto('about:blank');
    await game.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await game.page.setCacheEnabled(false);
    await game.page.goto(game.url);
    await game.page.waitForFunction(() => window.dressupFirstFrameMs !== undefined, { timeout: 30000 });
    const first = await game.page.evaluate(() => window.dressupFirstFrameMs);
    console.log(`${page.name}: first frame ${first.toFixed(0)} ms after the page starts to load (goal 1500 ms)`);
    const framesIn = (from, to) => game.page.evaluate((from, to) => window.callbacks.filter(([t]) => t >= from && t < to), from, to);
    const now = () => game.page.evaluate(() => performance.now());

    await game.waitLog('f2', { ms: 60000 });
    // The game's own work in a callback: emscripten's main loop calls the page before and after
    // every frame of the game.
    await game.page.evaluate(() => {
      let began = 0;
      Module.preMainLoop = () => { began = performance.now(); };
      Module.postMainLoop = () => { window.gameWork += performance.now() - began; };
    });
    await sleep(2000);
    const restFrom = await now();
    await sleep(5000);
    const rest = await framesIn(restFrom, restFrom + 5000);
    const share = (frames, ms) => ((100 * frames.reduce((sum, [, t]) => sum + t, 0)) / ms).toFixed(1);
    console.log(`${page.name}: the title at rest spends ${share(rest, 5000)}% of its time in ${rest.length} frames ` +
                `from 2 to 7 s after it shows, with ${rest[0]?.[3] ?? '?'} pictures and texts to make at 2 s and ` +
                `${rest.at(-1)?.[3] ?? '?'} at 7 s (goal at most 10%)`);
    // Then until the game has nothing left to make (a minute at most), and 5 s more.
    const shownAt = restFrom - 2000;
    const lastToMake = () => game.page.evaluate(() => window.callbacks.at(-1)?.[3] ?? -1);
    for (const until = Date.now() + 60000; Date.now() < until && (await lastToMake()) !== 0;) await sleep(200);
    const since = await framesIn(shownAt, await now());
    const done = since.find(([, , , left]) => left === 0);
    if (!done) {
      console.log(`${page.name}: the title still had ${since.at(-1)?.[3]} pictures and texts to make a minute after it showed`);
    } else {
      const doneAt = done[0] + done[1];
      await sleep(Math.max(0, doneAt + 5000 - (await now())));
      const after = await framesIn(doneAt, doneAt + 5000);
      const again = after.filter(([, , , left]) => left > 0).length;
      console.log(`${page.name}: the title made all it makes ahead ${((doneAt - shownAt) / 1000).toFixed(1)} s after it ` +
                  `showed, then spent ${share(after, 5000)}% of its time in ${after.length} frames for 5 s ` +
                  `(${again} of them with something to make again)`);
    }

    const road = [['Play', 'container/SplashScreen/playBtn'], ['the makeup tool', `${L}/machiaj_btn`],
                  ['back to the doll', `${L}/mana_mc`], ['the lipstick tool', `${L}/ruj_btn`],
                  ['back to the doll', `${L}/mana_mc`], ['the textures', `${L}/ruj_texturi`],
                  ['back to the doll', `${L}/mana_mc`], ['Next to the hairstyles', `${L}/next1`],
                  ['a hairstyle', `${L}/hairstyle4`], ['Next to the dye', `${L}/next1`]];
    let worst = 0;
    for (const [name, path] of road) {
      const c = (await game.scene()).get(path);
      if (!c) throw new Error(`no ${path} on the display`);
      const t0 = await now();
      await game.tap((c.x + c.w / 2) / page.scale, (c.y + c.h / 2) / page.scale);
      // Half a second more, so the wait after the second's last frame ends within what is read.
      await sleep(Math.max(0, 1500 - ((await now()) - t0)));
      const read = await framesIn(t0, t0 + 1500);
      const frames = read.filter(([t]) => t < t0 + 1000);
      const longest = Math.max(0, ...frames.map(([, ms]) => ms));
      const own = frames.find(([, ms]) => ms === longest)?.[2] ?? 0;
      let gap = 0;
      for (let i = 1; i < read.length && read[i - 1][0] < t0 + 1000; ++i) gap = Math.max(gap, read[i][0] - read[i - 1][0]);
      worst = Math.max(worst, longest);
      console.log(`${page.name}: tap on ${name}: longest frame ${longest.toFixed(0)} ms (the game's own ${own.toFixed(0)} ms), longest wait between ` +
                  `frames ${gap.toFixed(0)} ms, ${frames.length} frames in the second after it`);
    }
    const stage = (await game.scene()).field(L, 'frame');
    console.log(`${page.name}: the longest frame after any tap from Play to the dye stage (stage ${stage}): ` +
                `${worst.toFixed(0)} ms (goal at most 50 ms)`);
  } finally {
    await game.close();
  }
}

const pages = [
  { name: '1280x800 page', width: 1280, height: 800, scale: 1 },
  { name: '1000x700 tablet page at 2x', width: 1000, height: 700, scale: 2 },
];
// Headless chromium draws with a software GPU on the machine's cores: a busy machine shows fewer
// frames whatever the game does, so the run says how busy it was.
console.log(`machine: ${cpus().length} cores, load average ${loadavg()[0].toFixed(1)}`);
if (!onlyTablet) {
  downloadSize();
  for (const page of pages) {
    await firstFrame(page);
    await wholeGame(page);
  }
}
await cheapTablet();
