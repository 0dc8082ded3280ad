// The web build's banded rasterizer timed on every picture of the game's art at scale 2, for
// builds side by side (each build's svg_check, made by scripts/web.sh), in bands of a few heights:
// the builds take turns, each run of each build timing every picture once, and the sums of the
// runs are printed with their range and each build's ratio to the first. The bands the game makes
// between frames on a slow tablet are a few rows to a few dozen.
//   node bench/web_svg_bands.mjs [--runs N] BUILD_DIR...    (BUILD_DIR: build-web/build or the like)
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
let runs = 3;
if (args[0] === '--runs') runs = Number(args[1]), args.splice(0, 2);
const builds = args.length ? args : [path.join(root, 'build-web/build')];
const pictures = readdirSync(path.join(root, 'art/pictures'), { recursive: true })
  .filter((f) => f.endsWith('.svg')).map((f) => path.join(root, 'art/pictures', f)).sort();

const timeOnce = (build, rows) => {
  const out = execFileSync('node', [path.join(build, 'svg_check.js'), '--time', '2', String(rows), ...pictures], {
    encoding: 'utf8', maxBuffer: 1 << 24, env: { ...process.env, NODE_OPTIONS: '--no-experimental-fetch' },
  });
  const lines = out.trim().split('\n');
  if (lines.length !== pictures.length) throw new Error(`${build}: ${lines.length} lines for ${pictures.length} pictures`);
  return lines.reduce((sum, line) => sum + Number(line.split(' ')[1]), 0);
};

console.log(`${pictures.length} pictures at scale 2, ${runs} runs of each build, taking turns`);
for (const rows of [8, 37]) {
  const sums = builds.map(() => []);
  for (let run = 0; run < runs; ++run) builds.forEach((b, i) => sums[i].push(timeOnce(b, rows)));
  const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
  builds.forEach((b, i) => {
    const v = sums[i];
    console.log(`bands of ${rows} rows: ${path.relative(process.cwd(), b) || '.'}: median ${median(v).toFixed(0)} ms ` +
                `(${Math.min(...v).toFixed(0)}-${Math.max(...v).toFixed(0)}), ${(median(v) / median(sums[0])).toFixed(2)} of the first`);
  });
}
