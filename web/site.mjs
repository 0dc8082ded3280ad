// Makes the web build's folder of static files from the game's build:
//   - the program, its script and the art, named after their content (dressup.<hash>.wasm), so a
//     host may let browsers keep them for good and a new build never mixes with an old one;
//   - the page, told those names and sizes, with a content security policy that lets it reach
//     only its own origin and the build's panel addresses (page.json, written by CMake);
//   - the service worker, with the list of files to keep and a cache named after the build;
//   - the app's manifest and icons.
//   node web/site.mjs BUILD_DIR SITE_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const web = path.dirname(fileURLToPath(import.meta.url));
const hex = (bytes) => createHash('sha256').update(bytes).digest('hex');
const base64 = (text) => createHash('sha256').update(text, 'utf8').digest('base64');
export const icons = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

// The origins the page may fetch from besides its own: the panels', which the game fetches over
// https only.
export function panelOrigins(panels) {
  const origins = new Set();
  for (const address of panels) {
    if (!address) continue;
    const url = new URL(address);
    if (url.protocol !== 'https:') throw new Error(`panel address ${address} is not https`);
    origins.add(url.origin);
  }
  return [...origins];
}

function fill(template, values) {
  return template.replace(/%%([A-Z]+)%%/g, (all, key) => {
    if (!(key in values)) throw new Error(`no value for ${all}`);
    return values[key];
  });
}

// The page with its policy: inline script and style are allowed by their hashes, WebAssembly may
// be compiled, and fetches go to this origin and the panels' only.
export function page(template, files, origins) {
  const withFiles = fill(template, { FILES: JSON.stringify(files), JS: files['dressup.js'].name, CSP: '%%CSP%%' });
  const inline = (tag) => [...withFiles.matchAll(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, 'g'))].map((m) => `'sha256-${base64(m[1])}'`);
  const csp = [
    "default-src 'self'",
    `script-src 'self' 'wasm-unsafe-eval' ${inline('script').join(' ')}`,
    `style-src 'self' ${inline('style').join(' ')}`,
    "img-src 'self' data:",
    `connect-src 'self' ${origins.join(' ')}`.trim(),
    "worker-src 'self'",
    "manifest-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
  return fill(withFiles, { CSP: csp });
}

export function buildSite(build, site) {
  const settings = JSON.parse(readFileSync(path.join(build, 'page.json'), 'utf8'));
  rmSync(site, { recursive: true, force: true });
  mkdirSync(site, { recursive: true });
  const files = {};
  for (const name of ['dressup.js', 'dressup.wasm', 'dressup.data']) {
    const bytes = readFileSync(path.join(build, name));
    const ext = path.extname(name);
    const named = `${path.basename(name, ext)}.${hex(bytes).slice(0, 12)}${ext}`;
    writeFileSync(path.join(site, named), bytes);
    files[name] = { name: named, size: bytes.length };
  }
  for (const name of ['manifest.webmanifest', ...icons]) copyFileSync(path.join(web, name), path.join(site, name));
  const html = page(readFileSync(path.join(web, 'index.html'), 'utf8'), files, panelOrigins(settings.panels));
  writeFileSync(path.join(site, 'index.html'), html);

  const kept = ['./', ...Object.values(files).map((f) => f.name), 'manifest.webmanifest', ...icons];
  const worker = readFileSync(path.join(web, 'sw.js'), 'utf8');
  const version = createHash('sha256');
  version.update(worker).update(html);
  for (const name of kept.slice(1)) version.update(readFileSync(path.join(site, name)));
  writeFileSync(path.join(site, 'sw.js'), fill(worker, { VERSION: version.digest('hex').slice(0, 16), FILES: JSON.stringify(kept) }));
  return files;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [build, site] = process.argv.slice(2);
  if (!build || !site) {
    console.error('usage: node web/site.mjs BUILD_DIR SITE_DIR');
    process.exit(2);
  }
  buildSite(build, site);
}
