// The web build played by touch as a child would, in Debian's chromium, headless: a tablet in
// landscape at twice the pixel density, real touch events, pixels read from screenshots, and
// the game's own scene line for where things are. Screenshots of every step go to the shots
// folder (DRESSUP_WEB_SHOTS, default build-web/shots).
//   node --test web/play.test.mjs        (after scripts/web.sh --test)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';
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

test('a whole game by touch in the browser', { timeout: 240000 }, async (t) => {
  const game = await openGame(site, { width: 1000, height: 700, scale: 2 });
  const L = 'container/Level_1';
  let step = 0;
  const shot = (name) => game.screenshot(path.join(shots, `${String(++step).padStart(2, '0')}-${name}.png`));
  const stageOf = async () => (await game.scene()).field(L, 'frame');
  const noScroll = async () => assert.deepEqual(await game.page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);

  try {
    await game.waitLog('f2', { ms: 30000 });
    await sleep(500);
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

    await t.test('a hidden page silences the music; shown again, it plays', async () => {
      const other = await game.browser.newPage();
      await other.bringToFront();
      await sleep(800);
      assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
      assert.ok((await game.soundLevel()) < 0.001, 'silent while hidden');
      await other.close();
      await game.page.bringToFront();
      await sleep(1000);
      assert.equal(await game.page.evaluate(() => document.visibilityState), 'visible');
      assert.ok((await game.soundLevel()) > 0.01, 'playing again');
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
      await sleep(500);
      await shot('played-again');
    });

    await t.test('turned to portrait, the canvas follows at the pixel density; a mouse plays too', async () => {
      await game.page.setViewport({ width: 700, height: 1000, deviceScaleFactor: 2, hasTouch: true });
      await sleep(800);
      const canvas = await game.page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(canvas, [1400, 2000], 'the canvas has the real pixels of the page');
      const box = (await game.scene()).get('container');
      assert.deepEqual([box.x, Math.round(box.y), box.w, Math.round(box.h)], [0, 562, 1400, 875], 'letterboxed');
      await shot('portrait');
      const play = (await game.scene()).get('container/SplashScreen/playBtn');
      await game.page.mouse.click((play.x + play.w / 2) / 2, (play.y + play.h / 2) / 2);
      await sleep(400);
      assert.equal(await stageOf(), 1);
      await shot('portrait-play');
    });

    const errors = game.log.filter((l) => l.startsWith('pageerror'));
    assert.deepEqual(errors, []);
  } finally {
    await game.close();
  }
});
