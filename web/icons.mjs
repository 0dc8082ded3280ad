// Draws the app's icons from the game's own art: a hairstyle button's smiling doll on the pink of
// the loading screen, with the game's pink star. Rendered by chromium, as the page is.
//   node web/icons.mjs      (writes web/icon-192.png, web/icon-512.png, web/icon-maskable-512.png)
import puppeteer from 'puppeteer-core';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const web = path.dirname(fileURLToPath(import.meta.url));
const art = (name) => `data:image/svg+xml;base64,${readFileSync(path.join(web, '..', 'art/pictures', name)).toString('base64')}`;
const doll = art('hair/button_03_long_curly.svg');
const star = art('doll/pink_star.svg');

// `inset` is how much of the square the picture keeps clear at each side: a maskable icon is cut
// to any shape inside its middle 80%, an ordinary one keeps its own rounded corners.
function icon(size, maskable) {
  const r = maskable ? 0 : size * 0.22;
  const w = size * (maskable ? 0.6 : 0.8);
  const h = (w * 114) / 128;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">
    <defs><radialGradient id="bg" cx="50%" cy="40%" r="70%"><stop offset="0" stop-color="#fff0f8"/>
      <stop offset="0.5" stop-color="#ffc2e2"/><stop offset="1" stop-color="#ff7eb6"/></radialGradient></defs>
    <rect width="${size}" height="${size}" rx="${r}" fill="url(#bg)"/>
    <image href="${doll}" x="${(size - w) / 2}" y="${(size - h) / 2 + size * 0.02}" width="${w}" height="${h}"/>
    <image href="${star}" x="${size / 2 + w * 0.3}" y="${(size - h) / 2 - size * 0.07}" width="${size * 0.2}" height="${size * 0.2}"/>
  </svg>`;
}

const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                         args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [] });
try {
  const page = await browser.newPage();
  for (const [name, size, maskable] of [['icon-192.png', 192, false], ['icon-512.png', 512, false], ['icon-maskable-512.png', 512, true]]) {
    await page.setViewport({ width: size, height: size });
    await page.setContent(`<body style="margin:0;background:transparent">${icon(size, maskable)}</body>`);
    await page.evaluate(() => Promise.all([...document.images].map((i) => i.decode())));
    await page.screenshot({ path: path.join(web, name), omitBackground: true });
  }
} finally {
  await browser.close();
}
