// What the tests of the web build share: where things are, the test designs, and runs of the
// native converter and of the Node entry in scratch folders, whose outputs are compared byte for byte.
// It lies outside web/test/ so that `node --test web/test/` does not take it for a test.
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const nativeBinary = resolve(root, process.env.MORV_NATIVE || 'build/release/convertmorv');
export const webFolder = resolve(root, process.env.MORV_WEB || 'build/web');
export const scratch = resolve(root, process.env.MORV_WEB_SCRATCH || 'build/web-test');

const sampleArtMap = join(root, 'examples/sample/MORVArtMap.txt');

// Every design the web build is compared on, each with the sample's art map: the sample, a
// malformed design, one that stops after the text databases, one that stops at a Null event in
// its second level, and the fuzz seeds.
export const testDesigns = [
  {name: 'sample', design: join(root, 'examples/sample/design.json')},
  {name: 'malformed', design: join(root, 'web/test/designs/malformed/design.json')},
  {name: 'stopped', design: join(root, 'web/test/designs/stopped/design.json')},
  {name: 'null-event', design: join(root, 'web/test/designs/null-event/design.json')},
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

// A native run, and what a terminal shows of it: standard output and error as one, in the order
// the converter wrote them (warnings on standard error come between lines of standard output), from
// a second run with both on one pipe.
export function runNative(folder, args = ['--no-pause', './design.json']) {
  const r = run(nativeBinary, args, folder);
  const both = spawnSync('/bin/sh', ['-c', 'exec "$0" "$@" 2>&1', nativeBinary, ...args],
    {cwd: folder, stdio: ['ignore', 'pipe', 'inherit'], maxBuffer: 1 << 28});
  if (both.error) throw both.error;
  return {...r, printed: both.stdout};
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

// A design whose one level is 100 x 100 cells with an event on every cell: 10,000 events, made
// from the sample's sections and the events of its Event Hall (without the Monster and Rest
// events, which have no place, and the Small Town, whose buildings have none either). The map
// has walls round its edge, a locked door every 7th cell along row 50, and three zones.
export function writeFullMapDesign(path) {
  const sample = JSON.parse(readFileSync(join(root, 'examples/sample/design.json'), 'utf8'));
  const hall = sample.levels.find((l) => l.id === 20);
  const kinds = hall.events.filter((e) => !['Monster', 'Rest', 'Small Town'].includes(e.type));
  const size = 100;
  const cells = [];
  const events = [];
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const id = y * size + x + 1;
      const side = (edge, door) => (edge ? ['dungeon walls - slot 1', 'Blocked'] : door ? ['dungeon walls - slot 2', 'Locked'] :
        ['none', 'Open']);
      const [n, nb] = side(y === 0, y === 50 && x % 7 === 0);
      const [e, eb] = side(x === size - 1, false);
      const [s, sb] = side(y === size - 1, false);
      const [w, wb] = side(x === 0, false);
      cells.push({x, y, zone: 1 + Math.floor((3 * y) / size), event_id: id, wall_north: n, wall_north_blockage: nb,
        wall_east: e, wall_east_blockage: eb, wall_south: s, wall_south_blockage: sb, wall_west: w,
        wall_west_blockage: wb});
      events.push({...kinds[(id - 1) % kinds.length], id});
    }
  }
  const level = {
    id: 1,
    config: {
      name: 'Full Map', map_width: size, map_height: size, is_overland: 0,
      art_slots: {treasure: 'chest', camp: 'camp', Wall_1: 'dungeon walls', Wall_2: 'none', Wall_3: 'none',
        backdrop_1: 'none', backdrop_2: 'none', backdrop_3: 'none', backdrop_4: 'none'},
      entry_points: [{id: 0, facing: 'south', x: 0, y: 0}], rest_events: [],
      zones: [1, 2, 3].map((id) => ({id, name: `Band ${id}`, message: ''})), step_events: [],
    },
    strings: [],
    map_grid: cells,
    events,
  };
  const design = {art: sample.art, sounds: sample.sounds, monsters: sample.monsters, spells: sample.spells,
    items: sample.items, levels: [level], global: sample.global};
  mkdirSync(dirname(path), {recursive: true});
  writeFileSync(path, JSON.stringify(design, null, 1));
  return path;
}

// A design of 30 levels, each a copy of the sample's first level (4 x 3 cells, three events, its
// Stairs leading to the next level's cell (0, 0)), numbered 1 to 30 and named "Level N hall"; the
// first level's name is Windows-1252 ("Rivèrford Vâlé" in the design tool's bytes), the second's
// Stairs leads to a cell outside the next level's map, and the last one's to a level 99 the design
// does not have.
export const windows1252Name = Buffer.from([0x52, 0x69, 0x76, 0xe8, 0x72, 0x66, 0x6f, 0x72, 0x64, 0x20, 0x56, 0xe2,
  0x6c, 0xe9]);
export function writeManyLevelsDesign(path, count = 30) {
  const sample = JSON.parse(readFileSync(join(root, 'examples/sample/design.json'), 'utf8'));
  const first = sample.levels.find((l) => l.id === 1);
  const levels = [];
  for (let n = 1; n <= count; ++n) {
    const level = JSON.parse(JSON.stringify(first));
    level.id = n;
    level.config.name = n === 1 ? '@NAME@' : `Level ${n} hall`;
    const stairs = level.events.find((e) => e.type === 'Stairs');
    stairs.details.dest_level = String(n === count ? 99 : n + 1);
    if (n === 2) stairs.details.dest_x = '9';
    levels.push(level);
  }
  const design = {...sample, levels};
  const [before, after] = JSON.stringify(design, null, 1).split('@NAME@');
  mkdirSync(dirname(path), {recursive: true});
  writeFileSync(path, Buffer.concat([Buffer.from(before), windows1252Name, Buffer.from(after)]));
  return path;
}
