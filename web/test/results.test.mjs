// What the page reads from a run (web/results.js), in Node: the converter's level file layout,
// which a strict JSON parser refuses, the level summary the maps are drawn from, and the --report
// records.
import assert from 'node:assert/strict';
import {readdirSync, readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import {test} from 'node:test';

import {root} from '../test-helpers/common.mjs';

const require = createRequire(import.meta.url);
const {readDocument, levelSummary, readRecords, knowsReportOption, countLoggedReports, decodeText, SIDE} =
  require('../results.js');

// Plain objects, so that deepEqual compares the trees whatever their prototypes.
const plain = (value) => JSON.parse(JSON.stringify(value));

test('the level file layout reads as the converter wrote it', () => {
  const cases = [
    ['bare words in a flag set', '{"picType":[SmallPicDib,WallDib],"n":"1"}',
      {picType: ['SmallPicDib', 'WallDib'], n: '1'}],
    ['integer lists', '{"xy":[-1,-1],"coins":[10,0]}', {xy: ['-1', '-1'], coins: ['10', '0']}],
    ['an escaped quote inside a text', '{"text":"say \\"hi\\" now","b":"2"}', {text: 'say "hi" now', b: '2'}],
    ['a backslash inside a text stays', '{"path":"a\\b\\\\c","b":"2"}', {path: 'a\\b\\\\c', b: '2'}],
    ['a text ending in a backslash, then a comma and a line end', '{"a":"x\\",\n"b":"2"}', {a: 'x\\', b: '2'}],
    ['a text ending in a backslash, then a line end and the closing brace', '{\n   "a":"x\\"\n}', {a: 'x\\'}],
    ['a text ending in a backslash, on one line', '{"a":"x\\","b":"y\\"}', {a: 'x\\', b: 'y\\'}],
    ['an escaped quote before a comma inside the text', '{"a":"1\\", 2","b":"3"}', {a: '1", 2', b: '3'}],
    ['line ends and tabs inside a text', '{"a":"one\ntwo\tthree","b":"4"}', {a: 'one\ntwo\tthree', b: '4'}],
    ['an empty object and array', '{"a":{},"b":[]}', {a: {}, b: []}],
    ['a member named __proto__ is left out', '{"__proto__":{"x":"1"},"b":"2"}', {b: '2'}],
  ];
  for (const [what, text, want] of cases) {
    const got = readDocument(text);
    assert.deepEqual(plain(got.root), want, what);
    assert.equal(got.complete, true, what);
  }
});

test('a level file cut short keeps what was written before the cut', () => {
  const cases = [
    ['inside a text', '{"a":"1","b":{"c":"unfin', {a: '1', b: {c: 'unfin'}}],
    ['after a member name', '{"a":"1","b":', {a: '1'}],
    ['inside an array', '{"a":[{"x":"1"},{"x"', {a: [{x: '1'}, {}]}],
    ['nothing at all', '', null],
  ];
  for (const [what, text, want] of cases) {
    const got = readDocument(text);
    assert.deepEqual(plain(got.root), want, what);
    assert.equal(got.complete, false, what);
  }
});

// A 2 x 2 level as the converter lays it out: a cell the design does not list, a wall, a locked
// door, a secret door, a blockage without a wall; a placed event, a Small Town with two buildings
// (which have no place), an event written without "general", and an event whose place is off the map.
const smallLevel = `{
   "comment MORV json line number = ":"10",
   "ConvertMORV version":"I am ConvertMORV version 1.0007",
   "level":"7",
   "levelInfo":{
      "width":"2",
      "height":"2",
      "overland":"0",
      "name":"Crypt \\"Deep\\"",
      "entryPoints":[
         {"index":"0","facing":"South","xy":[0,1]}
      ]
   },
   "levelData":{
      "width":"2",
      "height":"2",
      "map_grid":[
         {"comment MORV json line number = ":"20","xy":[0,0],
            "zone":"1","eventExists":"true","comment EventID = ":"1",
            "N":{"wall":"2","block":"Blocked","background":""},
            "E":{"wall":"3","block":"Locked","background":""},
            "S":{"wall":"1","block":"Open","background":""},
            "W":{"wall":"1","block":"Blocked","background":""}
         },
         {"comment MORV json line number = ":"21","xy":[1,0],
            "zone":"2","eventExists":"true","comment EventID = ":"2",
            "N":{"wall":"4","block":"Open, Secret","background":""},
            "E":{"wall":"2","block":"Open","background":""},
            "S":{"wall":"1","block":"False Door","background":""},
            "W":{"wall":"1","block":"????","background":""}
         },
         {"comment MORV json line number = ":"0","xy":[0,0],
            "zone":"0","eventExists":"false",
            "N":{"wall":"0","block":"","background":""},
            "E":{"wall":"0","block":"","background":""},
            "S":{"wall":"0","block":"","background":""},
            "W":{"wall":"0","block":"","background":""}
         },
         {"comment MORV json line number = ":"22","xy":[1,1],
            "zone":"2","eventExists":"false",
            "N":{"wall":"1","block":"Open","background":""},
            "E":{"wall":"1","block":"Locked, Key 1","background":""},
            "S":{"wall":"1","block":"Locked, Wizard, Secret","background":""},
            "W":{"wall":"1","block":"Open","background":""}
         }
      ],
      "zones":[
         {
            "id":"1",
            "zoneMsg":"Cold.",
            "zoneName":"Vault",
            "campArt":{
               "picType":[SmallPicDib],
               "filename":"camp_Fire.png"
            }
         },
         {
            "id":"2",
            "zoneMsg":"",
            "zoneName":"Zone 2"
         }
      ],
      "events":[
         {
            "general":{"json Line Number":"30",
               "eventType":"Text Statement",
               "eventID":"1",
               "xy":[0,0],
               "control":{
                  "facing":"Any/All Side(s)"
               },
               "text":"It says \\"go\\\\"
            },
            "particular":{
               "text":"not read"
            }
         },
         {
            "general":{"json Line Number":"31",
               "eventType":"Tavern",
               "eventID":"5",
               "xy":[-1,-1]
            }
         },
         {
            "general":{"json Line Number":"31",
               "eventType":"Shop",
               "eventID":"6",
               "xy":[-1,-1]
            }
         },
         {
            "general":{"json Line Number":"31",
               "eventType":"Small Town",
               "eventID":"2",
               "xy":[1,0]
            },
            "particular":{
               "chains":{"tavern":"5","shop":"6"}
            }
         },
         {
            "monster":{
               "name":"Skeleton"
            }
         },
         {
            "general":{"json Line Number":"33",
               "eventType":"Combat",
               "eventID":"9",
               "xy":[5,0],
               "control":{
                  "chainTrigger":"If Event Happens",
                  "facing":"Any/All Side(s)"
               },
               "chainEventHappen":"6"
            },
            "particular":{
               "combatChain":"1",
               "escapeChain":"0",
               "buttons":[
                  {"present":"true","label":"Talk","postChainAction":"Do Nothing","chain":"5"},
                  {"present":"false","label":"","postChainAction":"Do Nothing","chain":"0"}
               ],
               "possibleChain":{"chain":"2","chance":"50"},
               "failTeleport":{
                  "executeEventAtDestination":"false",
                  "entryPoint":"0",
                  "level":"3",
                  "xy":[1,2],
                  "facing":"East"
               }
            }
         }
      ],
      "stepEvents":[
         {"id":"1","event":"9","steps":"20"},
         {"id":"2","event":"0","steps":"0"}
      ],
      "avArt":"AreaViewZoneArt.png"
   }
}`;

const spanOf = (text, from, to) => [text.indexOf(from), text.indexOf(to, text.indexOf(from)) + to.length];

test('the summary of a level file gives its map, zones, entry points and events with their spans', () => {
  const got = levelSummary('Level007.txt', smallLevel);
  const none = {links: [], destinations: []};
  const event = (from, fields) => {
    const [start, end] = spanOf(smallLevel, from, '\n         }');
    return {...fields, start, end};
  };
  assert.deepEqual(plain({...got, zone: [...got.zone], sides: [...got.sides], listed: [...got.listed]}), {
    file: 'Level007.txt', number: 7, name: 'Crypt "Deep"', width: 2, height: 2, overland: false, complete: true,
    cellsWritten: 4,
    zone: [1, 2, 0, 2],
    sides: [SIDE.wall, SIDE.locked, SIDE.none, SIDE.blockage,
      SIDE.secret, SIDE.openWall, SIDE.falseDoor, SIDE.unknown,
      SIDE.none, SIDE.none, SIDE.none, SIDE.none,
      SIDE.none, SIDE.locked, SIDE.secret, SIDE.none],
    listed: [1, 1, 0, 1],
    zones: [{id: 1, name: 'Vault', message: 'Cold.'}, {id: 2, name: 'Zone 2', message: ''}],
    entries: [{index: 0, facing: 'South', x: 0, y: 1}],
    started: [9],
    events: [
      event('{\n            "general":{"json Line Number":"30"',
        {id: 1, type: 'Text Statement', x: 0, y: 0, text: 'It says "go\\\\', line: 30, part: 'general', ...none}),
      event('{\n            "general":{"json Line Number":"31",\n               "eventType":"Tavern"',
        {id: 5, type: 'Tavern', x: -1, y: -1, text: '', line: 31, part: 'general', ...none}),
      event('{\n            "general":{"json Line Number":"31",\n               "eventType":"Shop"',
        {id: 6, type: 'Shop', x: -1, y: -1, text: '', line: 31, part: 'general', ...none}),
      event('{\n            "general":{"json Line Number":"31",\n               "eventType":"Small Town"',
        {id: 2, type: 'Small Town', x: 1, y: 0, text: '', line: 31, part: 'general',
          buildings: [{name: 'tavern', id: 5}, {name: 'shop', id: 6}],
          links: [{member: 'building tavern', id: 5}, {member: 'building shop', id: 6}], destinations: []}),
      event('{\n            "monster"', {id: 0, type: '', x: -1, y: -1, text: '', line: 0, part: 'monster', ...none}),
      // Its chains, of the header, its buttons and its outcomes, and a destination; a chain of 0 is none.
      event('{\n            "general":{"json Line Number":"33"',
        {id: 9, type: 'Combat', x: 5, y: 0, text: '', line: 33, part: 'general',
          links: [{member: 'chain if it happens', id: 6}, {member: 'combatChain', id: 1},
            {member: 'buttons chain', id: 5}, {member: 'possibleChain chain', id: 2}],
          destinations: [{member: 'failTeleport', level: 3, x: 1, y: 2, entry: 0}]}),
    ],
  });
});

test('the summary of a level file cut short in its events: complete false, the last event marked cut', () => {
  const cut = smallLevel.slice(0, smallLevel.indexOf('"eventType":"Shop"'));
  const got = levelSummary('Level007.txt', cut);
  assert.equal(got.complete, false);
  assert.equal(got.cellsWritten, 4);
  assert.deepEqual(got.events.map((e) => [e.id, e.type, Boolean(e.cut)]),
    [[1, 'Text Statement', false], [5, 'Tavern', false], [0, '', true]]);
  // A file that stops inside the map grid: the cells written so far.
  const early = levelSummary('Level007.txt', smallLevel.slice(0, smallLevel.indexOf('{"comment MORV json line number = ":"0"')));
  assert.deepEqual([early.complete, early.width, early.cellsWritten, [...early.listed]], [false, 2, 2, [1, 1, 0, 0]]);
  // A stop at "Map too large" leaves only the width and the height.
  const tooLarge = levelSummary('Level003.txt', '{\n   "level":"3",\n   "levelInfo":{\n      "width":"101",\n      "height":"5"');
  assert.deepEqual([tooLarge.number, tooLarge.complete, tooLarge.cellsWritten, tooLarge.events.length],
    [3, false, 0, 0]);
});

test('the sample\'s level files read complete, with a cell for every place and their events', () => {
  const folder = join(root, 'examples/sample-expected');
  const got = readdirSync(folder).filter((n) => /^Level\d+\.txt$/.test(n)).map((name) => {
    const text = readFileSync(join(folder, name), 'utf8');
    const s = levelSummary(name, text);
    // Every span is one event object of the file: it opens with a brace and closes with its own.
    for (const e of s.events) assert.match(text.slice(e.start, e.end), /^\{\n[^]*\n {9}\}$/, `${name} event ${e.id}`);
    return [name, s.number, s.name, s.width, s.height, s.complete, s.cellsWritten, s.events.length,
      s.events.filter((e) => e.x >= 0).length];
  });
  assert.deepEqual(got, [
    ['Level001.txt', 1, 'Riverford Vale', 4, 3, true, 12, 3, 3],
    ['Level002.txt', 2, 'Keep Cellars', 3, 3, true, 9, 4, 4],
    ['Level012.txt', 12, 'Watchtower', 2, 2, true, 4, 2, 2],
    ['Level020.txt', 20, 'Event Hall', 6, 6, true, 36, 38, 30],
  ]);
});

test('the records: one object a line; a line that is not a record is counted and skipped', () => {
  const lines = [
    '{"kind":"report","message":"Cannot find data named item_4_quantity","pattern":"Cannot find data named %s",' +
      '"line":369,"level":20,"event":7,"type":"Give Treasure","file":null,"advice":null}',
    '{"kind":"message","message":"Unable to map graphic for picture \'skeleton\'",' +
      '"pattern":"Unable to map graphic for picture \'%s\'","line":null,"level":2,"event":4,"type":"Combat",' +
      '"file":null,"advice":null}',
    'not json',
    '["kind","report"]',
    '{"kind":"note","message":"x"}',
    '{"kind":"stop","message":"Map too large","line":"12"}',
    '{"kind":"warning","message":"\\"chained_event_id\\" chains to event 13, which level 2 does not have",' +
      '"pattern":"\\"%s\\" chains to event %d, which level %d does not have","line":251,"level":2,"event":4,' +
      '"type":"Combat","file":"Level002.txt","advice":"Give the event\'s chain the id of an event of its level.",' +
      '"member_line":252,"value":"13"}',
  ];
  assert.deepEqual(readRecords(lines.join('\n') + '\n'), {
    records: [
      // records without the newer members "member_line" and "value" read them as null
      {kind: 'report', message: 'Cannot find data named item_4_quantity', pattern: 'Cannot find data named %s',
        line: 369, level: 20, event: 7, type: 'Give Treasure', file: null, advice: null, memberLine: null, value: null},
      {kind: 'message', message: 'Unable to map graphic for picture \'skeleton\'',
        pattern: 'Unable to map graphic for picture \'%s\'', line: null, level: 2, event: 4, type: 'Combat',
        file: null, advice: null, memberLine: null, value: null},
      // members missing or of the wrong kind read as null; the pattern falls back to the message
      {kind: 'stop', message: 'Map too large', pattern: 'Map too large', line: null, level: null, event: null,
        type: null, file: null, advice: null, memberLine: null, value: null},
      {kind: 'warning', message: '"chained_event_id" chains to event 13, which level 2 does not have',
        pattern: '"%s" chains to event %d, which level %d does not have', line: 251, level: 2, event: 4,
        type: 'Combat', file: 'Level002.txt', advice: 'Give the event\'s chain the id of an event of its level.',
        memberLine: 252, value: '13'},
    ],
    unreadable: [3, 4, 5],
  });
  assert.deepEqual(readRecords(''), {records: [], unreadable: []});
});

test('the --report option is asked for only from a converter whose help names it; reports are counted in the log', () => {
  const cases = [
    ['Usage: convertmorv [--no-pause] [--jobs N] path/to/design.json\n  --no-pause   ...\n', false],
    ['Usage: convertmorv [--no-pause] [--report FILE] path/to/design.json\n', true],
    ['  --report FILE   every report, console message and stop as JSON Lines\n', true],
    ['  --reports   something else\n', false],
  ];
  for (const [help, want] of cases) assert.equal(knowsReportOption(help), want, help);
  const log = readFileSync(join(root, 'examples/sample-expected/JReaderErrors.txt'), 'latin1');
  assert.equal(countLoggedReports(log), 9);
  assert.equal(countLoggedReports(''), 0);
});

test('texts that are not UTF-8 are read as Windows-1252, and a first part cut inside a character keeps what is whole', () => {
  const bytes = (...list) => Uint8Array.from(list.flat());
  const ascii = (text) => [...Buffer.from(text, 'latin1')];
  const cases = [
    ['UTF-8', bytes(ascii('Riv'), [0xc3, 0xa8], ascii('rford')), false, {text: 'Rivèrford', encoding: 'utf-8'}],
    ['Windows-1252', bytes(ascii('Riv'), [0xe8], ascii('rford V'), [0xe2], ascii('l'), [0xe9]), false,
      {text: 'Rivèrford Vâlé', encoding: 'windows-1252'}],
    // 0x80 is the euro sign in Windows-1252, not the control character of Latin-1
    ['a Windows-1252 euro sign', bytes([0x80], ascii('5')), false, {text: '€5', encoding: 'windows-1252'}],
    ['a first part ending inside a UTF-8 character', bytes(ascii('V'), [0xc3]), true, {text: 'V', encoding: 'utf-8'}],
  ];
  for (const [what, input, partial, want] of cases) assert.deepEqual(decodeText(input, partial), want, what);
});
