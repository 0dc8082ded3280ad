// The web build played by touch as a child would, in Debian's chromium, headless: a tablet in
// landscape at twice the pixel density, real touch events, pixels read from screenshots, and
// the game's own scene line for where things are. Screenshots of every step go to the shots
// folder (DRESSUP_WEB_SHOTS, default build-web/shots).
//   node --test web/play.test.mjs        (after scripts/web.sh --test)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openGame, sleep } from './browser.mjs';

// Paint that lets the face show through: AFTER has come most of the way from BEFORE to the paint's
// colour (at most two thirds of the distance left), yet is not the paint's pure colour.
function tinted(before, after, paint) {
  const rgb = (hex) => [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const dist = (a, b) => rgb(a).reduce((sum, v, i) => sum + (v - rgb(b)[i]) ** 2, 0);
  return after !== paint && dist(after, paint) * 9 <= dist(before, paint) * 4;
}

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = process.env.DRESSUP_WEB_SITE || path.join(root, 'build-web/site');
const shots = process.env.DRESSUP_WEB_SHOTS || path.join(root, 'build-web/shots');
rmSync(shots, { recursive: true, force: true });
mkdirSync(shots, { recursive: true });

// Points on the face are fractions of the masks' boxes: the eyelid mask's box holds both eyelids
// and both cheeks, the lips' box the lips. The fifth eye-shadow swatch paints FC1DB4 and the third
// lipstick 972200. A stroke ends off the face, so the brush, which stays where the finger lifted,
// hides no paint.
// A pick makes the doll smile and bounce: points and colours are read once she looks as before.
const settle = 1700;
const eyes = 'container/Level_1/machiaj/masca';
const lips = 'container/Level_1/ruj_holder/masca';

// Every screen wake lock the page takes, in window.wakeLocks.
function recordWakeLocks(game) {
  return game.page.evaluateOnNewDocument(() => {
    window.wakeLocks = [];
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    navigator.wakeLock.request = async (type) => {
      const sentinel = await request(type);
      window.wakeLocks.push(sentinel);
      return sentinel;
    };
  });
}

test('a whole game by touch in the browser', { timeout: 240000 }, async (t) => {
  const game = await openGame(site, { width: 1000, height: 700, scale: 2, before: recordWakeLocks });
  const L = 'container/Level_1';
  let step = 0;
  const shot = (name) => game.screenshot(path.join(shots, `${String(++step).padStart(2, '0')}-${name}.png`));
  const stageOf = async () => (await game.scene()).field(L, 'frame');
  const noScroll = async () => assert.deepEqual(await game.page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);

  try {
    await game.waitClip('container/SplashScreen/playBtn');
    await shot('title');

    await t.test('no sound before the first touch, the music after it', async () => {
      assert.equal(await game.soundLevel(), 0);
      await game.tapClip('container/SplashScreen/playBtn');
      await sleep(1500);
      assert.equal(await game.audioState(), 'running');
      assert.ok((await game.soundLevel()) > 0.01, 'the music plays');
      assert.equal(await stageOf(), 1);
      await shot('play');
    });

    await t.test('eye shadow goes on the eyelid only, a second finger changes nothing', async () => {
      await game.tapClip(`${L}/machiaj_btn`);
      // A tablet keeps the usual palette: the card, and swatches of 76 units.
      const sw = (await game.scene()).get(`${L}/machiaj/machiaj1`);
      assert.ok(Math.abs(sw.w / 2 / game.stageUnit() - 76) < 3, `a swatch of ${sw.w / 2 / game.stageUnit()} units`);
      assert.equal((await game.scene()).field(`${L}/machiaj/suport`, 'visible'), true);
      await game.tapClip(`${L}/machiaj/machiaj5`);
      await sleep(settle);
      const [lid, otherLid, forehead, start, mid1, mid2, off, other2] = await game.atAll(eyes, [
        [0.3125, 0.135], [0.6875, 0.135], [0.5, -0.12], [0.25, 0.14], [0.36, 0.12], [0.4, 0.13], [0.5, -0.6], [0.72, 0.12]]);
      const before = await game.pixels([lid, otherLid, forehead]);
      // The first finger strokes the left eyelid; a second one lands on the right eyelid, moves
      // and lifts in the middle of the stroke, which goes on over the forehead and off the face.
      const f0 = [start, lid, mid1, mid2, forehead, off];
      const f1 = [otherLid, other2];
      const id = (p, n) => ({ ...p, id: n });
      await game.touch('touchStart', [id(f0[0], 0)]);
      await game.touch('touchMove', [id(f0[1], 0)]);
      await game.touch('touchStart', [id(f0[1], 0), id(f1[0], 1)]);
      await game.touch('touchMove', [id(f0[1], 0), id(f1[1], 1)]);
      await game.touch('touchEnd', [id(f0[1], 0)]);
      for (const p of f0.slice(2)) {
        await sleep(30);
        await game.touch('touchMove', [id(p, 0)]);
      }
      await game.touch('touchEnd', []);
      await sleep(300);
      const after = await game.pixels([lid, otherLid, forehead]);
      await shot('eye-shadow');
      assert.ok(tinted(before[0], after[0], 'fc1db4'), `the eyelid takes a tint of the picked colour, not a sticker: ${after[0]}`);
      assert.equal(after[1], before[1], 'the second finger painted nothing');
      assert.equal(after[2], before[2], 'nothing shows outside the eyelids');
      await noScroll();
    });

    await t.test('a two-finger pinch and a long press take nothing from the game', async () => {
      const p = game.stageToCss.bind(game);
      await game.touch('touchStart', [{ ...p(300, 300), id: 0 }, { ...p(400, 400), id: 1 }]);
      await game.touch('touchMove', [{ ...p(200, 200), id: 0 }, { ...p(500, 500), id: 1 }]);
      await game.touch('touchEnd', []);
      await game.touch('touchStart', [{ ...p(300, 600), id: 0 }]);
      await sleep(1200);
      await game.touch('touchEnd', []);
      await sleep(200);
      await noScroll();
      assert.equal(await game.page.evaluate(() => getSelection().toString()), '');
    });

    await t.test('lipstick goes on the lips', async () => {
      await game.tapClip(`${L}/mana_mc`);
      await game.tapClip(`${L}/ruj_btn`);
      await game.tapClip(`${L}/ruj_holder/ruj3`);
      await sleep(settle);
      const path = [[0.25, 0.35], [0.346, 0.327], [0.5, 0.4], [0.65, 0.33], [0.75, 0.35], [0.5, 0.6], [0.3, 0.55], [3, 4]];
      const points = await game.atAll(lips, path);
      const upper = points[1];
      await game.stroke(points);
      await shot('lipstick');
      assert.deepEqual(await game.pixels([upper]), ['972200']);
      await game.tapClip(`${L}/mana_mc`);
      await game.tapClip(`${L}/ruj_texturi`);
      await game.tapClip(`${L}/ruj_holder/textura_ruj4`);
      await game.tapClip(`${L}/mana_mc`);
      assert.equal((await game.scene()).field(`${L}/next1`, 'frame'), 2, 'Next is offered');
    });

    await t.test('a hairstyle, the dye stage and the first advert break', async () => {
      await game.tapClip(`${L}/next1`);
      await game.tapClip(`${L}/hairstyle4`);
      await shot('hairstyle');
      await game.tapClip(`${L}/next1`);
      assert.equal(await stageOf(), 6);
      await game.tapClip(`${L}/next_vopsea`);
      await game.throughBreak((name) => shot(name), 'first-advert');
      assert.equal(await stageOf(), 7);
      await shot('wardrobe');
    });

    await t.test('the doll wears something of all six categories', async () => {
      const categories = ['rochii', 'pantofi', 'genti', 'lanturi', 'bratari', 'chestiipar'];
      for (const [i, c] of categories.entries()) {
        await game.tapClip(`${L}/${c}_btn`);
        assert.equal(await stageOf(), 8 + i);
        await game.tapClip(`${L}/${c}doi_holder`);
        assert.equal((await game.scene()).field(`${L}/${c}doi_papusa_holder`, 'visible'), true, `${c} worn`);
      }
      await shot('dressed');
      await noScroll();
    });

    await t.test('the second break leads to the final stage, and Restart to the title', async () => {
      await game.tapClip(`${L}/next1`);
      await game.throughBreak((name) => shot(name), 'second-advert');
      assert.equal(await stageOf(), 14);
      await shot('final');
      await game.tapClip(`${L}/Restart_btn`);
      assert.equal((await game.scene()).field('container/SplashScreen/playBtn', 'visible'), true);
      await shot('restarted');
    });

    await t.test('the music button silences and brings back the music', async () => {
      await game.tapClip('songs_btn');
      await sleep(600);
      assert.ok((await game.soundLevel()) < 0.001, 'silent');
      await game.tapClip('songs_btn');
      await sleep(1000);
      assert.ok((await game.soundLevel()) > 0.01, 'playing again');
    });

    await t.test('a hidden page silences the music and lets the screen sleep; shown again, it plays and keeps it on', async () => {
      const held = () => game.page.evaluate(() => window.wakeLocks.filter((s) => !s.released).length);
      assert.equal(await held(), 1, 'the screen is kept on while the game plays');
      const other = await game.browser.newPage();
      await other.bringToFront();
      await sleep(800);
      assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
      assert.ok((await game.soundLevel()) < 0.001, 'silent while hidden');
      assert.equal(await held(), 0, 'the wake lock is let go');
      await other.close();
      await game.page.bringToFront();
      await sleep(1000);
      assert.equal(await game.page.evaluate(() => document.visibilityState), 'visible');
      assert.ok((await game.soundLevel()) > 0.01, 'playing again');
      assert.equal(await held(), 1, 'the wake lock is taken again');
    });

    await t.test('an outbound link asks a grown-up, then opens a new tab', async () => {
      const opened = new Promise((resolve) => game.browser.once('targetcreated', (target) => resolve(target.url())));
      await game.tapClip('container/SplashScreen/Morebtn');
      // The grown-up reads the sum in words and taps its digits.
      const ones = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten', 'eleven',
        'twelve', 'thirteen', 'fourteen', 'fifteen', 'sixteen', 'seventeen', 'eighteen', 'nineteen'];
      const tens = ['', '', 'twenty', 'thirty', 'forty', 'fifty', 'sixty', 'seventy', 'eighty', 'ninety'];
      const number = (words) => {
        const [t, o] = words.split('-');
        return ones.includes(t) ? ones.indexOf(t) : 10 * tens.indexOf(t) + (o ? ones.indexOf(o) : 0);
      };
      const gate = await game.scene();
      const question = gate.clips.find((c) => c.path.startsWith('overlay/parental_gate') && c.path.endsWith('/question'));
      assert.ok(question, 'the gate shows its question');
      await shot('grown-up-gate');
      const [, a, b] = question.text.match(/([\w-]+) plus ([\w-]+)/);
      const keys = gate.clips.filter((c) => /\/key\d$/.test(c.path));
      for (const digit of String(number(a) + number(b)))
        await game.tapClip(keys.find((k) => k.path.endsWith(`/key${digit}`)).path);
      const url = await Promise.race([opened, sleep(5000).then(() => '')]);
      assert.match(url, /^https:\/\//);
      assert.equal(game.page.url().startsWith(game.url), true, 'the game stays in its own tab');
      await game.page.bringToFront();
      await sleep(500);
    });

    await t.test('Escape and the back button open the exit dialog; No returns, Yes says goodbye', async () => {
      await game.page.keyboard.press('Escape');
      await sleep(400);
      assert.equal((await game.scene()).field('options_mc', 'visible'), true, 'Escape');
      await game.tapClip('options_mc/No_btn');
      assert.equal((await game.scene()).field('options_mc', 'visible'), false, 'No');
      await game.page.evaluate(() => history.back());
      await sleep(600);
      assert.equal((await game.scene()).field('options_mc', 'visible'), true, 'the back button');
      assert.equal(game.page.url().startsWith(game.url), true, 'the page stays');
      await shot('exit-dialog');
      await game.tapClip('options_mc/Yes_btn');
      await sleep(500);
      assert.equal(await game.page.evaluate(() => document.getElementById('goodbye').classList.contains('shown')), true);
      assert.ok((await game.soundLevel()) < 0.001, 'the music has stopped');
      await shot('goodbye');
      const again = await game.page.evaluate(() => {
        const r = document.getElementById('again').getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      });
      const from = game.log.length;
      await game.tap(again.x, again.y);
      await game.waitLog('f2', { from, ms: 30000 });
      await game.waitClip('container/SplashScreen/playBtn');
      await shot('played-again');
    });

    await t.test('a window taller than wide without touch: the canvas follows at the pixel density; a mouse plays too', async () => {
      // Set through the protocol: puppeteer reloads the page when its viewport's touch changes.
      await game.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: false });
      await game.cdp.send('Emulation.setDeviceMetricsOverride', { width: 700, height: 1000, deviceScaleFactor: 2, mobile: false });
      await sleep(800);
      const canvas = await game.page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(canvas, [1400, 2000], 'the canvas has the real pixels of the page');
      // The stage at its narrowest (1160 units) fills the width, with bars above and below; the
      // title's background reaches from x -294 to 1574 units, the visible part from 60 to 1220.
      const box = (await game.scene()).get('container');
      const unit = 1400 / 1160;
      assert.deepEqual([box.x, Math.round(box.y), box.w, Math.round(box.h)],
                       [Math.round((-294 - 60) * unit), Math.round((2000 - 800 * unit) / 2), Math.round(1868 * unit), Math.round(800 * unit)],
                       'letterboxed');
      await shot('portrait');
      const play = (await game.scene()).get('container/SplashScreen/playBtn');
      await game.page.mouse.click((play.x + play.w / 2) / 2, (play.y + play.h / 2) / 2);
      await sleep(400);
      assert.equal(await stageOf(), 1);
      await shot('portrait-play');
      assert.equal(await game.shown('turn'), false, 'only a touch device is asked to turn');
    });

    const errors = game.log.filter((l) => l.startsWith('pageerror') || /Content Security Policy/.test(l));
    assert.deepEqual(errors, []);
  } finally {
    await game.close();
  }
});

const phone = { width: 844, height: 390, scale: 3 };
const tablet = { width: 1180, height: 820, scale: 2 };
const noErrors = (game) => assert.deepEqual(game.log.filter((l) => l.startsWith('pageerror') || /Content Security Policy/.test(l)), []);

// The controls a child presses on show, with their shorter side in millimetres on a screen of
// `ppi` device pixels an inch (the scene's boxes are in canvas pixels, which are device pixels).
// The paintable areas (hit_area) and the play screen itself, which hears every press, are not
// controls.
function controls(scene, ppi) {
  return scene.clips.filter((c) => c.visible && c.pressable && c.w > 0 && c.h > 0 &&
                                   !c.path.endsWith('/hit_area') && c.path !== 'container/Level_1')
    .map((c) => ({ path: c.path, mm: (Math.min(c.w, c.h) / ppi) * 25.4 }))
    .sort((a, b) => a.mm - b.mm);
}

test('on a phone in landscape the stage fills the screen, the side controls sit at its edges and every control is 9 mm or more', { timeout: 90000 }, async (t) => {
  const game = await openGame(site, phone);
  const L = 'container/Level_1';
  const { width } = phone;
  const dpr = phone.scale;
  // A 6.1-inch phone has 457 pixels an inch; its controls are measured on the screen as drawn.
  const fingerSized = async (screen) => {
    const sizes = controls(await game.scene(), 457);
    t.diagnostic(`${screen}: ${sizes.length} controls, the smallest ${sizes[0].path} ${sizes[0].mm.toFixed(1)} mm`);
    assert.deepEqual(sizes.filter((c) => c.mm < 9).map((c) => `${c.path} ${c.mm.toFixed(1)} mm`), [], `${screen}: controls under 9 mm`);
  };
  try {
    const title = await game.waitClip('container/SplashScreen/playBtn');
    await sleep(500);
    await game.screenshot(path.join(shots, 'phone-wide-title.png'));
    const titleBlack = await game.blackShare();
    t.diagnostic(`title: ${(titleBlack * 100).toFixed(2)}% black`);
    assert.ok(titleBlack < 0.03, `the title is ${(titleBlack * 100).toFixed(1)}% black`);
    let s = await game.scene();
    // The doll's layout is centred; the controls at the sides keep to the screen's edges.
    assert.ok(Math.abs(title.x / dpr - game.stageToCss(666, 376).x) < 3, `Play stays with the centred layout: ${title.x / dpr}`);
    assert.ok(s.get('container/SplashScreen/privacy_policy').x / dpr < 12, 'privacy at the left edge');
    const music = s.get('songs_btn');
    assert.ok((music.x + music.w) / dpr > width - 20, `music at the right edge: ${(music.x + music.w) / dpr}`);
    await fingerSized('title');

    await game.tapClip('container/SplashScreen/playBtn');
    await game.waitClip(`${L}/machiaj_btn`);
    await sleep(500);
    await game.screenshot(path.join(shots, 'phone-wide-stage-1.png'));
    await fingerSized('stage 1');
    await game.tapClip(`${L}/machiaj_btn`);
    await sleep(1200);
    await game.screenshot(path.join(shots, 'phone-wide-makeup.png'));
    const paletteBlack = await game.blackShare();
    t.diagnostic(`makeup palette: ${(paletteBlack * 100).toFixed(2)}% black`);
    assert.ok(paletteBlack < 0.03, `the makeup palette's screen is ${(paletteBlack * 100).toFixed(1)}% black`);
    s = await game.scene();
    assert.ok(s.get(`${L}/Restart_btn`).x / dpr < 20, 'home at the left edge');
    const rate = s.get(`${L}/rate_us_btn`);
    assert.ok((rate.x + rate.w) / dpr > width - 80, 'rate towards the right edge');
    assert.ok(s.get(`${L}/machiaj/machiaj1`).x / dpr < 30, 'the palette at the left edge');
    const last = s.get(`${L}/machiaj/machiaj24`);
    assert.ok((last.x + last.w) / dpr > width - 30, 'the palette goes on at the right edge');
    await fingerSized('the makeup palette');
    // A swatch picked by its box as drawn paints in its colour: the brush takes the swatch's place.
    await game.tapClip(`${L}/machiaj/machiaj20`);
    assert.equal((await game.scene()).field(`${L}/machiaj/machiaj20`, 'visible'), false, 'the swatch picked');
    noErrors(game);
  } finally {
    await game.close();
  }
});

// The makeover's screens after the makeup palette, on the phone: each one's controls are measured
// as drawn, and a tap on one of them does what it should.
test('on a phone every screen of the makeover has controls of 9 mm or more, and they work', { timeout: 180000 }, async (t) => {
  const game = await openGame(site, phone);
  const L = 'container/Level_1';
  const stageOf = async () => (await game.scene()).field(L, 'frame');
  const screens = [];
  const fingerSized = async (screen) => {
    await sleep(900);
    await game.screenshot(path.join(shots, `phone-wide-${screen.replace(/ /g, '-')}.png`));
    const sizes = controls(await game.scene(), 457);
    t.diagnostic(`${screen}: ${sizes.length} controls, the smallest ${sizes[0].path} ${sizes[0].mm.toFixed(1)} mm`);
    screens.push([screen, sizes.filter((c) => c.mm < 9).map((c) => `${c.path} ${c.mm.toFixed(1)} mm`)]);
  };
  try {
    await game.waitClip('container/SplashScreen/playBtn');
    await game.tapClip('container/SplashScreen/playBtn');
    await game.waitClip(`${L}/ruj_btn`);
    await sleep(500);
    await game.tapClip(`${L}/machiaj_btn`);
    await game.tapClip(`${L}/mana_mc`);
    await game.tapClip(`${L}/ruj_btn`);
    await fingerSized('lipstick');
    await game.tapClip(`${L}/ruj_holder/ruj17`);
    assert.equal((await game.scene()).field(`${L}/ruj_holder/ruj17`, 'visible'), false, 'the lipstick picked');
    await game.tapClip(`${L}/mana_mc`);
    await game.tapClip(`${L}/ruj_texturi`);
    await fingerSized('lip textures');
    await game.tapClip(`${L}/ruj_holder/textura_ruj9`);
    await sleep(300);
    assert.equal((await game.scene()).field(`${L}/ruj_holder/textura_ruj_holder`, 'frame'), 10, 'the texture on the lips');
    await game.tapClip(`${L}/mana_mc`);
    await game.tapClip(`${L}/next1`);
    assert.equal(await stageOf(), 5);
    await fingerSized('hairstyles');
    await game.tapClip(`${L}/hairstyle15`);
    assert.equal((await game.scene()).field(`${L}/hairstyle_holder/peruca`, 'frame'), 16, 'the hairstyle worn');
    await game.tapClip(`${L}/next1`);
    assert.equal(await stageOf(), 6);
    await fingerSized('hair dye');
    // home mid-makeover asks first; staying goes on with it
    await game.tapClip(`${L}/Restart_btn`);
    await fingerSized('home question');
    await game.tapClip(`${L}/home_confirm/Stay_btn`);
    assert.equal((await game.scene()).field(`${L}/home_confirm`, 'visible'), false, 'stayed');
    await game.tapClip(`${L}/hairstyle_holder/marime3`);
    await game.tapClip(`${L}/hairstyle_holder/machiaj24`);
    assert.equal((await game.scene()).field(`${L}/hairstyle_holder/machiaj24`, 'visible'), false, 'the dye picked');
    await game.tapClip(`${L}/next_vopsea`);
    await game.throughBreak((name) => fingerSized(name), 'advert');
    assert.equal(await stageOf(), 7);
    await fingerSized('wardrobe');
    // Next is offered once every category was looked at
    for (const c of ['rochii', 'pantofi', 'genti', 'lanturi', 'bratari', 'chestiipar']) await game.tapClip(`${L}/${c}_btn`);
    assert.equal(await stageOf(), 13);
    await fingerSized('racks');
    await game.tapClip(`${L}/chestiiparcinci_holder`);
    assert.equal((await game.scene()).field(`${L}/chestiiparcinci_papusa_holder`, 'visible'), true, 'the rack worn');
    await game.tapClip(`${L}/next1`);
    // an advert may come first, if the last one was long enough ago
    for (let i = 0; i < 40 && (await stageOf()) !== 14; ++i) {
      const close = (await game.scene()).clips.find((c) => c.path.endsWith('/close_btn') && c.visible);
      if (close) await game.tapClip(close.path);
      await sleep(300);
    }
    assert.equal(await stageOf(), 14);
    await fingerSized('final');
    await game.page.keyboard.press('Escape');
    await fingerSized('exit dialog');
    await game.tapClip('options_mc/No_btn');
    assert.equal((await game.scene()).field('options_mc', 'visible'), false, 'No');
    await game.tapClip(`${L}/Restart_btn`);
    await game.waitClip('container/SplashScreen/Level_btn');
    await game.tapClip('container/SplashScreen/Morebtn');
    await fingerSized('grown-up gate');
    const close = (await game.scene()).clips.find((c) => c.path.startsWith('overlay/parental_gate') && c.path.endsWith('/close_btn'));
    await game.tapClip(close.path);
    await sleep(400);
    assert.equal((await game.scene()).clips.some((c) => c.path.startsWith('overlay/parental_gate') && c.visible), false, 'the gate closed');
    await game.tapClip('container/SplashScreen/Level_btn');
    await fingerSized('level selection');
    assert.deepEqual(screens.filter(([, small]) => small.length), [], 'controls under 9 mm');
    noErrors(game);
  } finally {
    await game.close();
  }
});

test('held upright, a phone shows the turn-me picture and the game waits beneath it', { timeout: 90000 }, async () => {
  const game = await openGame(site, phone);
  try {
    await game.waitClip('container/SplashScreen/playBtn');
    await game.screenshot(path.join(shots, 'phone-title.png'));
    await game.tapClip('container/SplashScreen/playBtn');
    await sleep(1000);
    assert.ok((await game.soundLevel()) > 0.01, 'the music plays');
    assert.equal(await game.shown('turn'), false);

    await game.page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true });
    await sleep(800);
    assert.equal(await game.shown('turn'), true, 'the turn-me picture');
    await game.screenshot(path.join(shots, 'phone-portrait.png'));
    assert.ok((await game.soundLevel()) < 0.001, 'the game waits, silent');
    // A picture that moves: two moments of it differ.
    const a = await game.page.screenshot({ encoding: 'base64' });
    await sleep(700);
    assert.notEqual(await game.page.screenshot({ encoding: 'base64' }), a, 'the picture moves');
    await game.tap(195, 600);

    await game.page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true });
    await sleep(1000);
    assert.equal(await game.shown('turn'), false, 'turned back');
    assert.ok((await game.soundLevel()) > 0.01, 'the music goes on');
    assert.equal((await game.scene()).field('container/Level_1', 'frame'), 1, 'the game is where it was');
    await game.screenshot(path.join(shots, 'phone-stage-1.png'));
    noErrors(game);
  } finally {
    await game.close();
  }
});

test('the first visit installs the app; a new build replaces it; with no network it starts and plays', { timeout: 120000 }, async (t) => {
  // A copy of the site, so that a second build can be put in its place.
  const copy = mkdtempSync(path.join(tmpdir(), 'dressup-site-'));
  cpSync(site, copy, { recursive: true });
  const game = await openGame(copy, { ...tablet, intercept: false });
  // Opens only the cache waited for: opening a deleted one would make it again.
  const cached = (name) => game.page.evaluate(async (name) => {
    const names = await caches.keys();
    const files = names.includes(name) ? (await (await caches.open(name)).keys()).length : 0;
    return { names, files, controlled: !!navigator.serviceWorker.controller };
  }, name);
  const waitCached = async (name) => {
    for (let i = 0; i < 100; ++i, await sleep(200)) {
      const c = await cached(name);
      if (c.controlled && c.names.length === 1 && c.names[0] === name && c.files === expected) return c;
    }
    throw new Error(`the cache is not ${name}: ${JSON.stringify(await cached(name))}`);
  };
  const worker = readFileSync(path.join(copy, 'sw.js'), 'utf8');
  const version = worker.match(/'(dressup-[0-9a-f]+)'/)[1];
  const expected = JSON.parse(worker.match(/const files = (\[.*\]);/)[1]).length;
  const reload = async () => {
    const from = game.log.length;
    await game.page.reload();
    await game.waitLog('f2', { from, ms: 30000 });
  };
  try {
    await game.waitClip('container/SplashScreen/playBtn');
    await game.screenshot(path.join(shots, 'tablet-title.png'));
    await waitCached(version);
    t.diagnostic(`the first visit downloaded ${game.sent.bytes} bytes`);
    assert.ok(game.sent.bytes <= 2.6e6, `the first visit downloaded ${game.sent.bytes} bytes`);
    const { installabilityErrors } = await game.cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'installable');

    // The next build: when the browser checks the worker, the new one takes over and the old
    // build's cache goes.
    writeFileSync(path.join(copy, 'sw.js'), worker.replace(version, 'dressup-0123456789abcdef'));
    await game.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await waitCached('dressup-0123456789abcdef');

    game.offline();
    await reload();
    await game.waitClip('container/SplashScreen/playBtn');
    await game.tapClip('container/SplashScreen/playBtn');
    assert.equal((await game.scene()).field('container/Level_1', 'frame'), 1, 'plays with no network');
    await game.screenshot(path.join(shots, 'tablet-offline-stage-1.png'));
    noErrors(game);
  } finally {
    await game.close();
    rmSync(copy, { recursive: true, force: true });
  }
});

test('a failed download shows a picture and a button that tries again', { timeout: 90000 }, async () => {
  let refusing = true;
  const game = await openGame(site, { ...phone, refuse: (url) => refusing && url.endsWith('.data') });
  try {
    await game.page.waitForFunction(() => document.getElementById('failed').classList.contains('shown'), { timeout: 20000 });
    await game.waitLog('dressup: download of dressup.');
    assert.match(game.log.find((l) => l.startsWith('dressup: ')), /\.data failed/, 'the console says what failed');
    await game.screenshot(path.join(shots, 'phone-failed.png'));
    refusing = false;
    const retry = await game.page.evaluate(() => {
      const r = document.getElementById('retry').getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await game.tap(retry.x, retry.y);
    await game.waitLog('f2', { ms: 30000 });
    assert.equal(await game.shown('failed'), false);
    noErrors(game);
  } finally {
    await game.close();
  }
});

test('on a slow network something moves on the screen while the game loads', { timeout: 90000 }, async (t) => {
  const slow = (game) => game.cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  const game = await openGame(site, { ...phone, before: slow, waitUntil: 'domcontentloaded' });
  try {
    const at = async (ms) => {
      await game.page.waitForFunction((ms) => performance.now() >= ms, { polling: 10 }, ms);
      const png = await game.page.screenshot({ encoding: 'base64' });
      return { png, ms: await game.page.evaluate(() => performance.now()) };
    };
    const first = await at(1500);
    const second = await at(2000);
    t.diagnostic(`pictures at ${first.ms.toFixed(0)} ms and ${second.ms.toFixed(0)} ms`);
    assert.ok(second.ms <= 2500, `the second picture came at ${second.ms} ms`);
    assert.notEqual(second.png, first.png, 'something moved');
    assert.equal(await game.shown('loading'), true, 'the game is still loading');
    await game.screenshot(path.join(shots, 'phone-loading.png'));
  } finally {
    await game.close();
  }
});

test('a browser that refuses to start sound throws nothing at the page', { timeout: 90000 }, async () => {
  const refuse = (game) => game.page.evaluateOnNewDocument(() => {
    AudioContext.prototype.resume = () => Promise.reject(new DOMException('no sound here', 'NotAllowedError'));
  });
  const game = await openGame(site, { ...phone, before: refuse });
  try {
    await game.waitClip('container/SplashScreen/playBtn');
    await game.tapClip('container/SplashScreen/playBtn');
    await sleep(500);
    assert.equal((await game.scene()).field('container/Level_1', 'frame'), 1, 'the game plays on');
    assert.ok(game.log.some((l) => l.startsWith('sound: the browser refused')), 'the refusal is noted');
    noErrors(game);
  } finally {
    await game.close();
  }
});

test('the page reaches only its own origin and the panel addresses', { timeout: 60000 }, async () => {
  const game = await openGame(site, { width: 800, height: 500 });
  try {
    await game.waitLog('f2', { ms: 30000 });
    const from = game.log.length;
    const reach = (url) => game.page.evaluate((url) => fetch(url).then(() => 'answered', (e) => e.message), url);
    // The build's settings, beside its site.
    const { panels } = JSON.parse(readFileSync(path.join(site, '..', 'build', 'page.json'), 'utf8'));
    for (const url of [`${game.url}manifest.webmanifest`, ...panels, 'https://elsewhere.example/x.png'])
      await reach(url);
    await sleep(300);
    const refused = game.log.slice(from).filter((l) => l.startsWith('Content Security Policy refused'));
    assert.deepEqual(refused, ['Content Security Policy refused https://elsewhere.example/x.png (connect-src)']);
    assert.equal(await game.page.evaluate(() => document.querySelector('meta[name=referrer]').content), 'no-referrer');
  } finally {
    await game.close();
  }
});
