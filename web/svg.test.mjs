// The web build's banded rasterizer against SDL_image, on every picture of the game's art at
// scale 2: a picture made in one band is SDL_image's picture, pixel for pixel (the same parse,
// fit, size and colours); one made in bands of 37 rows, or of uneven heights from one row to a few
// hundred, is, pixel for pixel, the rasterizer's own bands of every shape, each flattened again
// for each band (none that reaches a band is left out, and no edge kept from band to band is lost
// or misplaced); and in bands of 37 rows it differs from the whole only where an edge's
// fixed-point stepping starts again at a band's first row, as it did when each band was a
// document of its own.
//   node --test web/svg.test.mjs        (after scripts/web.sh)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const build = path.join(process.env.DRESSUP_WEB_BUILD || path.join(root, 'build-web'), 'build');
const pictures = readdirSync(path.join(root, 'art/pictures'), { recursive: true })
  .filter((f) => f.endsWith('.svg')).map((f) => path.join(root, 'art/pictures', f)).sort();

test('pictures made in bands are the pictures SDL_image makes', { timeout: 120000 }, () => {
  assert.ok(pictures.length > 100, 'the art was not found');
  const out = execFileSync('node', [path.join(build, 'svg_check.js'), '2', '37', ...pictures], {
    encoding: 'utf8', maxBuffer: 1 << 24, env: { ...process.env, NODE_OPTIONS: '--no-experimental-fetch' },
  });
  const lines = out.trim().split('\n');
  assert.equal(lines.length, pictures.length);
  let parseMs = 0, rowsMs = 0, bandsMs = 0;
  for (const line of lines) {
    const [name, w, h, parse, rows, wholeDiff, , bandedDiff, bandedCount, everyDiff, unevenDiff, banded] = line.split(' ');
    const what = path.relative(root, name);
    assert.ok(Number(w) > 0 && Number(h) > 0, `${what} drew nothing`);
    assert.equal(Number(wholeDiff), 0, `${what} in one band differs from SDL_image's`);
    assert.ok(Number(bandedDiff) >= 0, `${what} in bands is not SDL_image's size`);
    assert.equal(Number(everyDiff), 0, `${what} in bands is not the rasterizer's bands`);
    assert.equal(Number(unevenDiff), 0, `${what} in uneven bands is not the rasterizer's bands`);
    // Differences from the restarted stepping are edge pixels: a band drawn from the wrong rows or
    // at the wrong scale differs over whole areas.
    assert.ok(Number(bandedCount) < 0.03 * Number(w) * Number(h), `${what} in bands differs in ${bandedCount} pixels`);
    parseMs += Number(parse), rowsMs += Number(rows), bandsMs += Number(banded);
  }
  console.log(`${lines.length} pictures: parsed in ${parseMs.toFixed(0)} ms, rasterized in ${rowsMs.toFixed(0)} ms ` +
              `in one band, ${bandsMs.toFixed(0)} ms parsed and rasterized in bands of 37 rows`);
});
