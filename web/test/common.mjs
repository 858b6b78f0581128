// What the tests of the web build share: where things are, the test designs, and runs of the
// native converter and of the Node entry in scratch folders, whose outputs are compared byte for byte.
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const nativeBinary = resolve(root, process.env.MORV_NATIVE || 'build/release/convertmorv');
export const webFolder = resolve(root, process.env.MORV_WEB || 'build/web');
export const scratch = resolve(root, process.env.MORV_WEB_SCRATCH || 'build/web-test');

const sampleArtMap = join(root, 'examples/sample/MORVArtMap.txt');

// Every design the web build is compared on, each with the sample's art map: the sample, a
// malformed design, one that stops after the text databases, and the fuzz seeds.
export const testDesigns = [
  {name: 'sample', design: join(root, 'examples/sample/design.json')},
  {name: 'malformed', design: join(root, 'web/test/designs/malformed/design.json')},
  {name: 'stopped', design: join(root, 'web/test/designs/stopped/design.json')},
  ...readdirSync(join(root, 'fuzz/corpus')).sort().map((file) => ({
    name: `fuzz-${file.replace(/\.json$/, '')}`,
    design: join(root, 'fuzz/corpus', file),
  })),
].map((d) => ({artMap: sampleArtMap, ...d}));

// A fresh folder holding the design as design.json and its art map.
export function designFolder(path, design, artMap = sampleArtMap) {
  rmSync(path, {recursive: true, force: true});
  mkdirSync(path, {recursive: true});
  copyFileSync(design, join(path, 'design.json'));
  copyFileSync(artMap, join(path, 'MORVArtMap.txt'));
  return path;
}

function run(command, args, cwd) {
  const started = process.hrtime.bigint();
  const r = spawnSync(command, args, {cwd, stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 28});
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (r.error) throw r.error;
  return {code: r.status, out: r.stdout, err: r.stderr, seconds};
}

export function runNative(folder, args = ['--no-pause', './design.json']) {
  return run(nativeBinary, args, folder);
}

export function runNodeEntry(folder, args = ['./design.json']) {
  return run(process.execPath, [join(webFolder, 'convertmorv.js'), ...args], folder);
}

// The files a run left in the folder, by name, without its two inputs.
export function outputsOf(folder) {
  const files = new Map();
  for (const name of readdirSync(folder).sort()) {
    if (name === 'design.json' || name === 'MORVArtMap.txt') continue;
    files.set(name, readFileSync(join(folder, name)));
  }
  return files;
}

// Says where two sets of files differ (names, then the first differing byte), or '' when equal.
export function difference(want, got) {
  const wantNames = [...want.keys()].join(' ');
  const gotNames = [...got.keys()].join(' ');
  if (wantNames !== gotNames) return `files differ: want [${wantNames}], got [${gotNames}]`;
  for (const [name, bytes] of want) {
    const other = got.get(name);
    if (Buffer.compare(bytes, other) === 0) continue;
    let at = 0;
    while (at < bytes.length && at < other.length && bytes[at] === other[at]) ++at;
    return `${name}: ${bytes.length} bytes wanted, ${other.length} got, first difference at byte ${at}`;
  }
  return '';
}
