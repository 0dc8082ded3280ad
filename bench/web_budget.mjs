// The web build's budgets, measured in Debian's chromium, headless, on loopback:
//   - everything the player downloads, compressed as a web host serves it (gzip -9, brotli);
//   - the first frame after the page starts loading (cache off, several loads);
//   - frames a second while a finger paints at the makeup and hair-dye stages, with the game's
//     own work in each frame beside it;
//   - the wasm heap after a whole game.
// Each is measured for a 1280 x 800 page and for a tablet-sized one at twice the pixel density.
//   node bench/web_budget.mjs [SITE]      (after scripts/web.sh --test; SITE defaults to build-web/site)
import { readFileSync, readdirSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { openGame, sleep } from '../web/browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = process.argv[2] || path.join(root, 'build-web/site');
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

// A finger goes round and round over `area` (stage units) for `seconds`, one move a display
// frame. The page counts the frames the browser shows, and times the game's own work in each
// (emscripten's main loop calls the page before and after every frame).
async function paintFps(game, label, area, seconds = 5) {
  await game.page.evaluate(() => {
    window.shown = [];
    window.work = [];
    let began = 0;
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => { window.work.push(performance.now() - began); };
    const count = (t) => {
      window.shown.push(t);
      if (window.shown.length < 100000) requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  const start = Date.now();
  await game.touch('touchStart', [game.stageToCss(area.x, area.y)]);
  for (let i = 0; Date.now() - start < seconds * 1000; ++i) {
    const a = i / 20;
    await game.touch('touchMove', [game.stageToCss(area.x + Math.cos(a) * area.r, area.y + Math.sin(a) * area.r)]);
    await sleep(16);
  }
  await game.touch('touchEnd', []);
  const [shown, work] = await game.page.evaluate(() => {
    Module.preMainLoop = Module.postMainLoop = undefined;
    return [window.shown, window.work];
  });
  const fps = ((shown.length - 1) * 1000) / (shown.at(-1) - shown[0]);
  work.sort((a, b) => a - b);
  const pct = (q) => work[Math.min(work.length - 1, Math.floor(work.length * q))].toFixed(1);
  console.log(`painting at ${label}: ${fps.toFixed(1)} frames a second shown; the game's work a frame: ` +
              `median ${pct(0.5)} ms, 99th percentile ${pct(0.99)} ms, worst ${work.at(-1).toFixed(1)} ms ` +
              `(budget: 60 fps, so under 16.7 ms)`);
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
    await paintFps(game, `${page.name}: the makeup stage`, { x: 640, y: 150, r: 40 });
    for (const tool of ['ruj_btn', 'ruj_texturi']) {
      await game.tapClip(`${L}/mana_mc`);
      await game.tapClip(`${L}/${tool}`);
    }
    await game.tapClip(`${L}/mana_mc`);
    await game.tapClip(`${L}/next1`);
    await game.tapClip(`${L}/hairstyle4`);
    await game.tapClip(`${L}/next1`);
    await paintFps(game, `${page.name}: the hair-dye stage`, { x: 640, y: 200, r: 80 });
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

const pages = [
  { name: '1280x800 page', width: 1280, height: 800, scale: 1 },
  { name: '1000x700 tablet page at 2x', width: 1000, height: 700, scale: 2 },
];
// Headless chromium draws with a software GPU on the machine's cores: a busy machine shows fewer
// frames whatever the game does, so the run says how busy it was.
console.log(`machine: ${cpus().length} cores, load average ${loadavg()[0].toFixed(1)}`);
downloadSize();
for (const page of pages) {
  await firstFrame(page);
  await wholeGame(page);
}
