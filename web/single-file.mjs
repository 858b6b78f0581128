// Makes the page one file that works opened from disk, with no server and no network:
// convertmorv.html beside the served page, from that page's files. Its style is inlined, its scripts
// stand in the page as <script data-file="NAME">, the workers' scripts (worker.js, levels-worker.js,
// convertmorv.js) as the same of type text/plain, which the page reads to start its workers, and the
// WebAssembly gzipped, in base64 (carried.js unpacks it with the page's zip library).
//   node web/single-file.mjs [page folder]     default build/web
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

const folder = process.argv[2] || 'build/web';
const read = (name) => readFileSync(join(folder, name), 'utf8');

// The HTML parser ends a script at "</script" and takes "<!--" in one as the start of an escape;
// a style ends at "</style". A text holding one of these cannot stand in the page as it is.
function guarded(name, text, ends) {
  const found = ends.find((end) => text.toLowerCase().includes(end));
  if (found) throw new Error(`${name} holds "${found}", which would end its element in convertmorv.html`);
  return text;
}
const script = (name, text, type = '') =>
  `<script${type} data-file="${name}">\n${guarded(name, text, ['</script', '<!--'])}</script>`;

// The page with a mark (a NUL, which no page holds) where each of its files goes.
const parts = [];
const mark = (text) => `\0${parts.push(text) - 1}\0`;
let page = read('index.html');
page = page.replace(/<link rel="stylesheet" href="([^"]+)">/g,
  (_, name) => mark(`<style>\n${guarded(name, read(name), ['</style'])}</style>`));
// The workers' files come first: the page's scripts start a worker as they load.
const wasm = gzipSync(readFileSync(join(folder, 'convertmorv.wasm')), {level: 9}).toString('base64');
const carried = [...['worker.js', 'levels-worker.js', 'convertmorv.js'].map((name) => script(name, read(name),
  ' type="text/plain"')), `<script type="text/plain" data-file="convertmorv.wasm">\n${wasm}\n</script>`];
let scripts = 0;
page = page.replace(/<script src="([^"]+)"><\/script>/g,
  (_, name) => mark(`${scripts++ === 0 ? `${carried.join('\n  ')}\n  ` : ''}${script(name, read(name))}`));
if (scripts === 0) throw new Error('index.html has no script to take in');
// Nothing may be left that the page would load from beside it.
const outside = /<[a-z]+\b[^>]*\b(?:src|href)="(?!data:|#)[^"]*"/i.exec(page);
if (outside) throw new Error(`convertmorv.html would still load ${outside[0]}`);
page = page.replace(/\0(\d+)\0/g, (_, i) => parts[Number(i)]);
writeFileSync(join(folder, 'convertmorv.html'),
  page.replace(/^<!DOCTYPE html>\n/i, (doctype) => `${doctype}<!-- The page in one file, made by web/single-file.mjs -->\n`));
