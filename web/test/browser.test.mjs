// The page in a real browser (Chromium driven by puppeteer-core), served from build/web/ on the
// loopback address: the files it offers are the native build's, byte for byte, a design that
// stops shows its alerts, its place and what to do and still offers what was written, each level
// file is drawn as a map (and a 100 x 100 level with 10,000 events well under a second), the
// reports stand in a table tied to the design's lines, and a 50 MB design converts while the page
// stays responsive.
//
// The report records: a converter that writes them (its --help names --report) gives the page its
// own; until then the tests hand the page the records of web/test/records/, written for these
// designs as the converter will write them, through the page's test hook, and check the page
// against whichever records it shows.
//   CHROMIUM=/path/to/chromium     the browser (web/test-helpers/page.mjs)
//   MORV_UPDATE_SCREENSHOT=1       also store the screenshots of the README: the converted sample as
//                                  docs/web-page.png, the 100 x 100 level zoomed in as docs/web-map.png
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {unzipSync} from 'fflate';

import {designFolder, difference, outputsOf, root, scratch, testDesigns, webFolder, windows1252Name,
  writeFullMapDesign, writeManyLevelsDesign} from '../test-helpers/common.mjs';
import {asPrinted, convertInPage, describeFiles, internalPath, keepDownloads, launchBrowser, messageBoxes, runNative,
  sha256, skip, withoutPrompts} from '../test-helpers/page.mjs';
import {serve} from '../serve.mjs';

let server;
let chromium;
let browser;

before(async () => {
  if (skip) return;
  server = await serve(webFolder);
  chromium = await launchBrowser();
  browser = chromium.browser;
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
});

async function openPage() {
  const page = await browser.newPage();
  await page.setViewport({width: 900, height: 1000});
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(server.url);
  return page;
}

// The records the page shows for the run: the run's own when the converter wrote them, else the
// hand-written ones of web/test/records/NAME.jsonl, handed to the page. Gives them parsed.
async function recordsOf(page, name) {
  let text = await page.evaluate(async () => (document.getElementById('records-all').hidden ? null :
    (await fetch(document.getElementById('records-link').href)).text()));
  if (text === null) {
    text = readFileSync(join(root, `web/test/records/${name}.jsonl`), 'utf8');
    await page.evaluate((records) => window.convertmorvPage.useRecords(records), text);
  }
  return text.split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

// The sample converted natively in a scratch folder of its own and in a new page.
async function sampleInPage(name) {
  const design = testDesigns.find((d) => d.name === 'sample');
  const nativeDir = designFolder(join(scratch, `browser/${name}/native`), design.design, design.artMap);
  assert.equal(runNative(nativeDir).code, 0);
  const page = await openPage();
  await convertInPage(page, nativeDir);
  return page;
}

// Chooses a level in the list and waits for its map.
async function showLevel(page, file) {
  await page.click(`#level-list button[data-file="${file}"]`);
  await page.waitForFunction((f) => document.getElementById('level-map').dataset.drawn === f, {timeout: 30000}, file);
  return page.evaluate(() => ({
    markers: document.querySelectorAll('#level-map svg .lm-ev').length,
    unplaced: [...document.querySelectorAll('#level-map .side-unplaced li')].map((li) => li.textContent),
    status: document.getElementById('level-status').textContent,
  }));
}

// What the design view shows: its heading and its lines, the marked one apart.
const designView = (page) => page.evaluate(() => {
  const view = document.getElementById('design-view');
  return {
    hidden: view.hidden,
    heading: view.querySelector('h3')?.textContent,
    marked: view.querySelector('mark.here')?.textContent,
    lines: [...view.querySelectorAll('.design-lines > *')].map((l) => Number(l.dataset.line)),
  };
});

// The design view of line n as the page should show it, read from the design file itself.
function wantDesignView(design, n, name = 'design.json') {
  const lines = readFileSync(design, 'utf8').split('\n');
  const shown = [];
  for (let i = Math.max(1, n - 5); i <= Math.min(lines.length, n + 5); ++i) shown.push(i);
  const width = String(shown[shown.length - 1]).length;
  const text = lines[n - 1].length > 400 ? `${lines[n - 1].slice(0, 400)} …` : lines[n - 1];
  return {hidden: false, heading: `${name}, line ${n}`, marked: `${String(n).padStart(width)}  ${text}\n`, lines: shown};
}

// The stop's place as the page words it from the stop record.
function wantPlace(stop) {
  const parts = [];
  if (stop.line !== null) parts.push(`design line ${stop.line}`);
  if (stop.level !== null) parts.push(`level ${stop.level}`);
  if (stop.event !== null) parts.push(`event ${stop.event}${stop.type !== null ? ` (${stop.type})` : ''}`);
  if (stop.file !== null) parts.push(`while writing ${stop.file}`);
  return `Where: ${parts.join(', ')}`;
}

test('the sample converted in the page gives the native files, one by one and zipped', {skip}, async () => {
  const design = testDesigns.find((d) => d.name === 'sample');
  const nativeDir = designFolder(join(scratch, 'browser/sample/native'), design.design, design.artMap);
  const native = runNative(nativeDir);
  assert.equal(native.code, 0);
  const want = outputsOf(nativeDir);

  const page = await openPage();
  const shown = await convertInPage(page, nativeDir);
  assert.deepEqual(shown.files, describeFiles(want));
  assert.equal(shown.console, withoutPrompts(asPrinted(native)));
  assert.ok(native.out.toString().endsWith('All Done.  Press Enter -->'));
  assert.equal(shown.consoleSha256, sha256(Buffer.from(asPrinted(native, 'latin1'), 'latin1')));
  assert.deepEqual(shown.alerts, []);
  assert.equal(shown.exit,
    `Exit code 0: a complete run with 9 reports and 10 broken references; ${want.size} files written.`);
  // The summary names the user's folder as the program does in it, never the page's own.
  assert.match(shown.console, /\n {2}Written in the current folder: JReaderErrors.txt, /);
  assert.ok(!shown.console.includes(internalPath) && !asPrinted(native).includes(internalPath));
  // A complete run's summary on standard error is in the pane's normal colours, not an error's.
  const colours = await page.evaluate(() => {
    const pane = document.getElementById('console');
    const summary = [...pane.children].find((n) => /(^|\n)Summary: complete\./.test(n.textContent));
    return {summary: summary && getComputedStyle(summary).color, pane: getComputedStyle(pane).color,
      red: pane.querySelectorAll('.err').length};
  });
  assert.deepEqual(colours, {summary: colours.pane, pane: colours.pane, red: 0});
  // A converter that writes no records gives no table, and the page says so.
  const table = await page.evaluate(() => ({
    records: !document.getElementById('records-all').hidden,
    table: !document.getElementById('reports').hidden,
    note: document.getElementById('reports-missing').hidden ? null : document.getElementById('reports-missing').textContent,
  }));
  if (!table.records) {
    assert.deepEqual(table, {records: false, table: false, note: 'This converter writes no report records, so there ' +
      'is no table of the reports: they are in the console and in JReaderErrors.txt.'});
  }

  const arrived = await keepDownloads(page, join(scratch, 'browser/sample/downloads'));
  await page.click('#zip');
  const unzipped = new Map(Object.entries(unzipSync(await arrived('design-converted.zip')))
    .sort(([a], [b]) => (a < b ? -1 : 1)).map(([name, bytes]) => [name, Buffer.from(bytes)]));
  assert.equal(difference(want, unzipped), '');
  await page.close();
});

test('dropped files and a picked folder give the page its design and art map', {skip}, async () => {
  const design = testDesigns.find((d) => d.name === 'sample');
  const folder = designFolder(join(scratch, 'browser/picked'), design.design, design.artMap);
  const chosen = (page) => page.evaluate(() => ({
    design: document.getElementById('design-name').textContent,
    artMap: document.getElementById('artmap-name').textContent,
    runnable: !document.getElementById('run').disabled,
  }));
  const bytes = (path) => `${statSync(path).size.toLocaleString('en-US')} bytes`;
  const want = {
    design: `design.json (${bytes(design.design)})`,
    artMap: `MORVArtMap.txt (${bytes(design.artMap)})`,
    runnable: true,
  };

  const dropPage = await openPage();
  await dropPage.evaluate((designText, artMapText) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([designText], 'design.json'));
    transfer.items.add(new File([artMapText], 'MORVArtMap.txt'));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
  }, readFileSync(design.design, 'utf8'), readFileSync(design.artMap, 'utf8'));
  await dropPage.waitForFunction(() => !document.getElementById('run').disabled);
  assert.deepEqual(await chosen(dropPage), want);
  await dropPage.close();

  const folderPage = await openPage();
  await (await folderPage.$('#pick-folder')).uploadFile(folder);
  await folderPage.waitForFunction(() => !document.getElementById('run').disabled, {timeout: 5000});
  assert.deepEqual(await chosen(folderPage), want);
  await folderPage.close();
});

// Each stopped design: its alerts, its place and what to do, and the files written so far. The
// malformed design has no hand-written records: from a converter without them its place is the
// design's "file:line:" line on standard error.
const stops = {
  'malformed': {records: null, line: 5},
  'stopped': {records: 'stopped', line: 1},
  'null-event': {records: 'null-event', line: 376, partial: 'Level007.txt'},
};
for (const [name, expected] of Object.entries(stops)) {
  test(`the ${name} design shows its stop with its place in the page and offers the files written so far`, {skip},
    async () => {
      const design = testDesigns.find((d) => d.name === name);
      const nativeDir = designFolder(join(scratch, `browser/${name}/native`), design.design, design.artMap);
      const native = runNative(nativeDir);
      assert.equal(native.code, 2);
      const page = await openPage();
      const shown = await convertInPage(page, nativeDir);
      const stderr = native.err.toString();
      const boxes = messageBoxes(native);
      assert.ok(boxes.length > 0);
      assert.deepEqual(shown.alerts, boxes);
      // A stop's standard error stays red, and names the design as the user's file.
      assert.equal(shown.highlighted, stderr);
      assert.equal(shown.plain, withoutPrompts(native.out.toString()));
      assert.ok(!shown.console.includes(internalPath), shown.console);
      assert.match(shown.exit, /^Exit code 2: the run stopped/);
      assert.deepEqual(shown.files, describeFiles(outputsOf(nativeDir)));

      const records = expected.records || !(await page.$eval('#records-all', (e) => e.hidden)) ?
        await recordsOf(page, expected.records) : null;
      const stop = records ? records.find((r) => r.kind === 'stop') : null;
      const place = await page.evaluate(() => ({
        place: document.querySelector('#stop-place .place-line') ?
          [...document.querySelectorAll('#stop-place .place-line')].map((l) => l.textContent) :
          document.getElementById('stop-place').textContent,
        advice: document.getElementById('stop-advice').hidden ? null : document.getElementById('stop-advice').textContent,
        notes: Object.fromEntries([...document.querySelectorAll('#file-list tr')].map((r) => [r.cells[0].textContent,
          r.cells[3].textContent]).filter(([, note]) => note)),
      }));
      if (stop) {
        assert.equal(stop.message, boxes[0]);
        assert.deepEqual(place, {place: wantPlace(stop), advice: stop.advice,
          notes: stop.file ? {[stop.file]: 'incomplete: the run stopped while writing it'} : {}});
      } else {
        const placeLines = stderr.split('\n').filter((l) => /^design\.json:\d+: /.test(l));
        assert.ok(placeLines.length > 0);
        assert.deepEqual(place, {place: placeLines, advice: null, notes: {}});
      }
      // The place's line shows the design's lines around it.
      await page.click('#stop-place button');
      assert.deepEqual(await designView(page), wantDesignView(design.design, expected.line));

      if (expected.partial) {
        // The level file the run was writing is drawn as far as it got, labelled so, its cut event
        // listed with its source event's design line.
        assert.deepEqual(await showLevel(page, expected.partial), {
          markers: 1, unplaced: [`an event cut short where the run stopped (source event at design line ${expected.line})`],
          status: '1 event on the map, 1 without a place; drawn in ' +
            `${Math.round((await page.evaluate(() => window.convertmorvPage.lastDraw())).drawMs)} ms; ` +
            'cut short by the stop: 1 event written.',
        });
        assert.match(await page.$eval('#level-map .map-title', (t) => t.textContent),
          /^Level 7 · .* · cut short by the stop: 1 event written$/);
      }
      await page.close();
    });
}

test('the sample\'s levels are drawn from its level files, with the Small Town\'s buildings round the town', {skip},
  async () => {
    const design = testDesigns.find((d) => d.name === 'sample');
    const nativeDir = designFolder(join(scratch, 'browser/levels/native'), design.design, design.artMap);
    assert.equal(runNative(nativeDir).code, 0);
    const page = await openPage();
    await convertInPage(page, nativeDir);
    assert.deepEqual(await page.$$eval('#level-list button', (tabs) => tabs.map((t) => t.textContent)),
      ['Level 1 · Riverford Vale', 'Level 2 · Keep Cellars', 'Level 12 · Watchtower', 'Level 20 · Event Hall']);
    const counts = {};
    for (const file of ['Level001.txt', 'Level002.txt', 'Level012.txt', 'Level020.txt']) {
      const shown = await showLevel(page, file);
      counts[file] = [shown.markers, shown.unplaced.length];
    }
    assert.deepEqual(counts, {'Level001.txt': [3, 0], 'Level002.txt': [4, 0], 'Level012.txt': [2, 0],
      'Level020.txt': [30, 8]});

    // The Event Hall: the town's buildings have no place; they are listed with their town and
    // stand round its marker.
    const hall = await showLevel(page, 'Level020.txt');
    // The events written without id or type are tied to their source events' design lines.
    assert.deepEqual(hall.unplaced, [
      'an event written as "monster" only, without id, type or place (source event at design line 371)',
      '42 · Tavern — building "tavern" of Small Town 31 at (3, 3)',
      '43 · Temple — building "temple" of Small Town 31 at (3, 3)',
      '44 · Training Hall — building "train" of Small Town 31 at (3, 3)',
      '45 · Shop — building "shop" of Small Town 31 at (3, 3)',
      '46 · Camp — building "inn" of Small Town 31 at (3, 3)',
      '47 · Vault — building "vault" of Small Town 31 at (3, 3)',
      'an event written as "restEvent" only, without id, type or place (source event at design line 398)',
    ]);
    const town = await page.evaluate(() => {
      const cell = (el) => [Number(el.dataset.x), Number(el.dataset.y)];
      return {
        town: cell(document.querySelector('#level-map .lm-ev[data-id="31"]')),
        buildings: [...document.querySelectorAll('#level-map .lm-bld')].map((b) => [b.dataset.id, cell(b)]),
      };
    });
    assert.deepEqual(town, {town: [3, 3], buildings: [['43', [3, 3]], ['44', [3, 3]], ['45', [3, 3]], ['46', [3, 3]],
      ['42', [3, 3]], ['47', [3, 3]]]});

    // Hovering a marker tells what it is; clicking it shows its part of the level file.
    const tip = async (selector) => {
      await page.hover(selector);
      return page.$eval('#level-map .map-tip', (t) => (t.hidden ? null : [...t.children].map((c) => c.textContent)));
    };
    const townMarker = '#level-map .lm-ev[data-id="31"]';
    assert.deepEqual(await tip(townMarker), ['Event 31 · Small Town', 'at (3, 3), design line 389',
      'Riverford market town.', 'buildings: temple 43, train 44, shop 45, inn 46, tavern 42, vault 47',
      'chained to from 18']);
    // An event without "general" shows its source event's design line too.
    await page.click('#level-map .side-unplaced button[data-i]');
    assert.match(await page.$eval('#level-map .event-part h4', (h) => h.textContent),
      /^An event without a "general" part · Level020\.txt lines \d+–\d+$/);
    assert.equal(await page.$eval('#level-map .event-part button', (b) => b.textContent), 'show design line 371');
    await page.click('#level-map .event-part button');
    assert.deepEqual(await designView(page), wantDesignView(design.design, 371));
    await page.click(townMarker);
    const part = await page.evaluate(() => ({
      heading: document.querySelector('#level-map .event-part h4').textContent,
      text: document.querySelector('#level-map .event-part pre').textContent,
    }));
    const file = readFileSync(join(nativeDir, 'Level020.txt'), 'utf8').split('\n');
    const [, first, last] = /lines (\d+)–(\d+)$/.exec(part.heading).map(Number);
    assert.equal(part.heading, `Event 31 · Small Town · Level020.txt lines ${first}–${last}`);
    // The event's object, from its brace to its own (the comma after it is the array's).
    assert.equal(part.text, file.slice(first - 1, last).join('\n').trimStart().replace(/,$/, ''));
    assert.match(file[first], /"general":\{"json Line Number":"389",$/);
    assert.match(file[first + 1], /"eventType":"Small Town",$/);
    // Its design line is a click away.
    await page.click('#level-map .event-part button');
    assert.deepEqual(await designView(page), wantDesignView(design.design, 389));

    // Each map saves as SVG and as PNG.
    const arrived = await keepDownloads(page, join(scratch, 'browser/levels/downloads'));
    await page.click('#save-svg');
    await page.click('#save-png');
    // The SVG file is a document of its own with the markers of the map on the page, its title,
    // its legend, and (a 6 x 6 map is saved at 32 pixels a cell) the markers' codes.
    const svg = (await arrived('Level020.svg')).toString();
    assert.ok(svg.startsWith('<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg"'));
    const markers = await page.evaluate((text) => {
      const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
      const ids = (root) => [...root.querySelectorAll('.lm-ev')].map((m) => m.getAttribute('data-id'));
      const texts = [...doc.querySelectorAll('text')].map((t) => t.textContent);
      return {errors: doc.querySelectorAll('parsererror').length, file: ids(doc),
        page: ids(document.querySelector('#level-map svg.level-map')),
        title: texts[0], legend: texts.includes('Small Town ST (1)'), codes: doc.querySelectorAll('.lm-code').length,
        size: [Number(doc.documentElement.getAttribute('width')), Number(doc.documentElement.getAttribute('height'))]};
    }, svg);
    assert.deepEqual(markers, {errors: 0, file: markers.page, page: markers.page, title: 'Level 20 · Event Hall · 6 × 6 · 38 events',
      legend: true, codes: 30, size: markers.size});
    assert.equal(markers.page.length, 30);
    const png = await arrived('Level020.png');
    const size = markers.size;
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], size.map((n) => n * 2));
    await page.close();
  });

test('the sample\'s reports stand in a table grouped by message, filtered, each row showing its design line', {skip},
  async () => {
    const design = testDesigns.find((d) => d.name === 'sample');
    const nativeDir = designFolder(join(scratch, 'browser/reports/native'), design.design, design.artMap);
    assert.equal(runNative(nativeDir).code, 0);
    const page = await openPage();
    await convertInPage(page, nativeDir);
    const records = await recordsOf(page, 'sample');
    const table = () => page.evaluate(() => [...document.querySelectorAll('#report-table tbody')].map((g) => ({
      group: [g.querySelector('.pattern').textContent, g.querySelector('.count').textContent],
      rows: [...g.querySelectorAll('tr.record')].map((r) => [...r.cells].map((c) => c.textContent)),
    })));
    const row = (r) => [r.message, String(r.line ?? ''), String(r.level ?? ''), String(r.event ?? ''), r.type ?? ''];
    const ofPattern = (p) => records.filter((r) => r.pattern === p).map(row);
    const weapon = 'Cannot determine weapon type of "%s"';
    const missing = 'Cannot find data named %s';
    // The sample's warnings stand in their own groups beside the reports' (their own test looks at them).
    assert.deepEqual(records.filter((r) => r.kind !== 'report' && r.kind !== 'warning'), []);
    assert.equal(records.filter((r) => r.kind === 'warning').length, 10);
    const reportGroups = async () => (await table()).filter((g) => [weapon, missing].includes(g.group[0]));
    const group = async (pattern) => `#report-table tbody:nth-of-type(${1 + await page.$$eval('#report-table tbody',
      (groups, wanted) => groups.findIndex((g) => g.querySelector('.pattern').textContent === wanted), pattern)})`;
    assert.equal(await page.$eval('#reports-summary', (p) => p.textContent), '9 reports and 10 broken references, ' +
      'in 5 groups by message. Open a group for its lines; click a line to see it in the design.');
    assert.deepEqual(await reportGroups(), [{group: [weapon, '4'], rows: []}, {group: [missing, '5'], rows: []}]);

    // A group opens to its rows; a row shows the design's lines around its line, the line marked.
    await page.click(`${await group(missing)} .group-toggle`);
    assert.deepEqual(await reportGroups(),
      [{group: [weapon, '4'], rows: []}, {group: [missing, '5'], rows: ofPattern(missing)}]);
    assert.deepEqual(ofPattern(missing)[2], ['Cannot find data named item_6_quantity', '369', '20', '11', 'Combat Treasure']);
    await page.click(`${await group(missing)} tr.record:nth-of-type(4)`);
    assert.deepEqual(await designView(page), wantDesignView(design.design, 369));

    // The filter keeps the records that match, in their groups, opened.
    await page.type('#report-filter', 'ammo');
    assert.deepEqual(await table(), [{group: [weapon, '1 of 4'],
      rows: [['Cannot determine weapon type of "ammo"', '86', '', '', '']]}]);
    await page.click('#report-table tr.record');
    assert.deepEqual(await designView(page), wantDesignView(design.design, 86));
    await page.$eval('#report-filter', (input) => {
      input.value = 'no such thing';
      input.dispatchEvent(new Event('input'));
    });
    assert.deepEqual([await table(), await page.$eval('#reports-none', (p) => p.hidden)], [[], false]);
    await page.$eval('#report-filter', (input) => {
      input.value = 'level 20';
      input.dispatchEvent(new Event('input'));
    });
    assert.deepEqual(await reportGroups(), [{group: [missing, '5'], rows: ofPattern(missing)}]);

    // The screenshot of the README: the Event Hall's map with a marker pointed at, and the
    // reports with a line shown.
    await page.$eval('#report-filter', (input) => {
      input.value = '';
      input.dispatchEvent(new Event('input'));
    });
    await page.click(`${await group(missing)} tr.record`);
    await showLevel(page, 'Level020.txt');
    await page.hover('#level-map .lm-ev[data-id="17"]');
    mkdirSync(scratch, {recursive: true});
    await page.screenshot({path: join(scratch, 'web-page.png'), fullPage: true});
    if (process.env.MORV_UPDATE_SCREENSHOT) copyFileSync(join(scratch, 'web-page.png'), join(root, 'docs/web-page.png'));
    await page.close();
  });

// The page's side of --report, against a stand-in for the converter whose help names the option:
// the run is given --report with a file of its own, and the page's table and report.jsonl are that
// file's records.
test('with a converter that knows --report, the page asks for the records and shows them', {skip}, async () => {
  const folder = join(scratch, 'browser/report-page');
  rmSync(folder, {recursive: true, force: true});
  mkdirSync(folder, {recursive: true});
  for (const name of readdirSync(webFolder)) copyFileSync(join(webFolder, name), join(folder, name));
  copyFileSync(join(root, 'web/test-helpers/report-converter.js'), join(folder, 'convertmorv.js'));
  const records = '{"kind":"report","message":"Cannot find data named item_4_quantity","pattern":"Cannot find data ' +
    'named %s","line":369,"level":20,"event":11,"type":"Combat Treasure","file":null,"advice":null}\n' +
    '{"kind":"message","message":"Unable to map graphic for picture \'skeleton\'","pattern":"Unable to map graphic ' +
    'for picture \'%s\'","line":null,"level":20,"event":10,"type":"Pick One Combat","file":null,"advice":null}\n';
  writeFileSync(join(folder, 'stand-in-records.jsonl'), records);
  const standIn = await serve(folder);
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(standIn.url);
  const design = testDesigns.find((d) => d.name === 'sample');
  const shown = await convertInPage(page, designFolder(join(scratch, 'browser/report-page-design'), design.design));
  const args = await page.evaluate(async () => (await fetch(
    [...document.querySelectorAll('#file-list tr')].find((r) => r.cells[0].textContent === 'args.txt')
      .querySelector('a').href)).json());
  const got = await page.evaluate(async () => ({
    records: await (await fetch(document.getElementById('records-link').href)).text(),
    summary: document.getElementById('reports-summary').textContent,
    groups: [...document.querySelectorAll('#report-table .group-toggle')].map((g) => g.textContent),
    missing: document.getElementById('reports-missing').hidden,
  }));
  await page.close();
  await standIn.close();
  assert.deepEqual(args, ['--no-pause', '--report', '/report/report.jsonl', 'design.json']);
  assert.deepEqual(shown.files.map((f) => [f.name, f.size]), [['JReaderErrors.txt', '(no reports)'],
    ['args.txt', `${JSON.stringify(args).length} bytes`]]);
  assert.equal(shown.exit, 'Exit code 0: a complete run with 1 report; 2 files written.');
  assert.equal(shown.console, 'I am ConvertMORV version 1.0007\nReading MORV file.....\nI am ConvertMORV version 1.0007\n' +
    'All Done.  ');
  assert.deepEqual(got, {
    records,
    summary: '1 report and 1 console message, in 2 groups by message. Open a group for its lines; click a line ' +
      'to see it in the design.',
    groups: ['Cannot find data named %s1line 369', 'Unable to map graphic for picture \'%s\'1console only'],
    missing: true,
  });
});

test('a 100 x 100 level with 10,000 events is drawn well under a second, and zooms and pans smoothly', {skip}, async () => {
  const folder = join(scratch, 'browser/full-map');
  const design = writeFullMapDesign(join(scratch, 'browser/full-map-design.json'));
  designFolder(folder, design);
  assert.equal(runNative(folder).code, 0);
  const page = await openPage();
  await convertInPage(page, folder, 120000);
  await page.waitForFunction(() => document.getElementById('level-map').dataset.drawn === 'Level001.txt',
    {timeout: 60000});
  const first = await page.evaluate(() => window.convertmorvPage.lastDraw());
  assert.deepEqual(await page.evaluate(() => ({
    markers: document.querySelectorAll('#level-map svg .lm-ev').length,
    unplaced: document.querySelectorAll('#level-map .side-unplaced li').length,
  })), {markers: 10000, unplaced: 0});
  // The design's destinations to a level it does not have and items not in items.txt give 1,724
  // of its events warnings: the map is timed with their marks, one on each of those events, and
  // the list beside it holds the first 300.
  const warned = await page.evaluate(async () => ({
    events: new Set((await (await fetch(document.getElementById('records-link').href)).text()).split('\n')
      .filter(Boolean).map((line) => JSON.parse(line)).filter((r) => r.kind === 'warning' && r.level === 1)
      .map((r) => r.event)).size,
    marks: [...document.querySelectorAll('#level-map .lm-warn')].map((p) => p.getAttribute('d').match(/M/g).length)
      .reduce((a, b) => a + b, 0),
    listed: document.querySelectorAll('#level-map .side-warnings li').length,
    rest: document.querySelector('#level-map .side-warnings .note')?.textContent,
  }));
  assert.deepEqual(warned, {events: 1724, marks: 1724, listed: 300, rest: 'and 1424 more, in the table of reports'});
  // Drawn again from its summary, timed from the click until two frames have been painted:
  // the drawing, its layout and its paint. The median of five.
  const frames = [];
  for (let i = 0; i < 5; ++i) {
    frames.push(await page.evaluate(() => new Promise((done) => {
      const started = performance.now();
      document.querySelector('#level-list button[data-file="Level001.txt"]').click();
      requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - started)));
    })));
  }
  frames.sort((a, b) => a - b);
  const again = await page.evaluate(() => window.convertmorvPage.lastDraw());
  await page.waitForFunction(() => document.getElementById('level-map').dataset.drawn === 'Level001.txt');

  // A zoom step, from the key press until the frame after it: the view's new picture, its
  // coordinates and (from 16 pixels a cell) the codes of the markers in view. Ten steps in and
  // out about the middle of the map, the median kept.
  await page.focus('#level-map .map-view');
  const zoom = await page.evaluate(async () => {
    const map = window.convertmorvPage.map();
    const viewport = document.querySelector('#level-map .map-view');
    const painted = () => new Promise((done) => requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => done();
      channel.port2.postMessage(0);
    }));
    const press = (key) => viewport.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true}));
    const fit = map.view();
    const steps = [];
    for (let i = 0; i < 10; ++i) {
      const started = performance.now();
      press(i < 6 ? '+' : '-');
      await painted();
      steps.push({ms: performance.now() - started, ...map.view()});
    }
    press('0');
    return {fit, steps, back: map.view()};
  });
  const stepMs = zoom.steps.map((step) => step.ms).sort((a, b) => a - b);
  // Each step in scales the view by 1.25 about its middle; codes show from 16 pixels a cell, only
  // for the markers in view; 0 fits the map again.
  zoom.steps.forEach((step, i) => {
    const want = zoom.fit.scale * 1.25 ** (i < 6 ? i + 1 : 11 - i);
    assert.ok(Math.abs(step.scale - want) < 1e-6, `step ${i}: ${step.scale} px a cell, ${want} wanted`);
    assert.equal(step.codes > 0, step.scale >= 16, `step ${i} at ${step.scale} px a cell: ${step.codes} codes`);
    assert.ok(step.codes < 10000 / 4, `step ${i}: ${step.codes} codes drawn`);
  });
  assert.deepEqual([zoom.back.scale, zoom.back.codes], [zoom.fit.scale, 0]);

  // Dragging moves the map under the pointer; the arrow keys move it; the wheel zooms about the
  // pointer, so the cell under it stays there; the coordinates along the top follow.
  const box = await (await page.$('#level-map .map-view')).boundingBox();
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  await page.mouse.move(cx, cy);
  await page.mouse.wheel({deltaY: -600});
  const wheeled = await page.evaluate(() => window.convertmorvPage.map().view());
  const under = (v) => [v.x + (cx - box.x - 30) / v.scale, v.y + (cy - box.y - 18) / v.scale];
  assert.ok(wheeled.scale > zoom.fit.scale * 2, JSON.stringify(wheeled));
  // Within a fifth of a cell: the view's place is kept in whole pixels at each step.
  under(wheeled).forEach((c, i) => assert.ok(Math.abs(c - under(zoom.back)[i]) < 0.2, `${under(wheeled)} vs ${under(zoom.back)}`));
  await page.mouse.down();
  await page.mouse.move(cx - 120, cy - 80, {steps: 4});
  await page.mouse.up();
  const dragged = await page.evaluate(() => window.convertmorvPage.map().view());
  assert.ok(Math.abs((dragged.x - wheeled.x) * wheeled.scale - 120) < 1 &&
    Math.abs((dragged.y - wheeled.y) * wheeled.scale - 80) < 1, JSON.stringify([wheeled, dragged]));
  await page.keyboard.press('ArrowLeft');
  const panned = await page.evaluate(() => ({view: window.convertmorvPage.map().view(),
    first: Number(document.querySelector('#level-map .map-ruler-x text').textContent)}));
  assert.ok(panned.view.x < dragged.x);
  const every = [1, 2, 5, 10, 20, 25, 50].find((step) => step * panned.view.scale >= 22);
  // The first number along the top is that of the first column in view at that step.
  let firstInView = Math.max(0, Math.floor(panned.view.x / every) * every);
  while ((firstInView + 0.5 - panned.view.x) * panned.view.scale < 6) firstInView += every;
  assert.equal(panned.first, firstInView);

  // The README's picture of a large level zoomed in: the codes, and an event's links.
  await page.evaluate(() => {
    const map = window.convertmorvPage.map();
    map.lookAt(87, 46, 20);
    map.choose(4880);
    document.querySelector('#level-map .map-tip').hidden = true;
  });
  mkdirSync(scratch, {recursive: true});
  await (await page.$('#level-map .map-frame')).screenshot({path: join(scratch, 'web-map.png')});
  if (process.env.MORV_UPDATE_SCREENSHOT) copyFileSync(join(scratch, 'web-map.png'), join(root, 'docs/web-map.png'));
  await page.close();
  const figures = {
    levelFileBytes: statSync(join(folder, 'Level001.txt')).size,
    markers: again.markers,
    readInWorkerMs: Math.round(first.readSeconds * 1000),
    firstDrawMs: Math.round(first.drawMs),
    drawMs: Math.round(again.drawMs),
    clickToPaintedMedianMs: Math.round(frames[2]),
    clickToPaintedWorstMs: Math.round(frames[4]),
    zoomStepMedianMs: Math.round(stepMs[5]),
    zoomStepWorstMs: Math.round(stepMs[9]),
  };
  writeFileSync(join(scratch, 'timings-map.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(`100 x 100 map, 10,000 events: ${JSON.stringify(figures)}`);
  assert.ok(frames[2] < 500, `the map took ${Math.round(frames[2])} ms from the click to its paint`);
  assert.ok(stepMs[5] < 50, `a zoom step took ${Math.round(stepMs[5])} ms to its paint`);
  rmSync(design, {force: true});
  rmSync(folder, {recursive: true, force: true});
});

test('a 50 MB design converts in the worker while the page stays responsive', {skip}, async () => {
  const nativeDir = join(scratch, 'browser/big/native');
  mkdirSync(nativeDir, {recursive: true});
  const design = join(scratch, 'browser/big/generated.json');
  const made = spawnSync('python3', [join(root, 'bench/make_design.py'), '50', design], {encoding: 'utf8'});
  assert.equal(made.status, 0, made.stderr);
  designFolder(nativeDir, design);
  const native = runNative(nativeDir);
  assert.equal(native.code, 0);

  const page = await openPage();
  // The page's own clock: the longest gap between ticks of a 20 ms timer from the click until the
  // files are listed; and every progress line the page shows, however briefly (the reading of the
  // design can be over between two looks from outside the page).
  await page.evaluate(() => {
    window.longestGap = 0;
    let last = performance.now();
    const ticker = setInterval(() => {
      const now = performance.now();
      window.longestGap = Math.max(window.longestGap, now - last);
      last = now;
      if (document.body.dataset.state === 'done') clearInterval(ticker);
    }, 20);
    const progress = document.getElementById('progress');
    window.progressSeen = [progress.textContent];
    new MutationObserver(() => window.progressSeen.push(progress.textContent))
      .observe(progress, {childList: true, characterData: true, subtree: true});
  });
  const shown = await convertInPage(page, nativeDir, 120000);
  const longestGap = await page.evaluate(() => window.longestGap);
  const seen = new Set(await page.evaluate(() => window.progressSeen));
  await page.close();

  const want = outputsOf(nativeDir);
  assert.deepEqual(shown.files, describeFiles(want));
  assert.match(native.err.toString(), /(^|\n)Summary: complete\.\n/);
  assert.equal(shown.consoleSha256, sha256(Buffer.from(asPrinted(native, 'latin1'), 'latin1')));
  const workerSeconds = Number(/in ([\d.]+) s/.exec(shown.progress)[1]);
  const figures = {
    designBytes: readFileSync(design).length,
    nativeSeconds: Number(native.seconds.toFixed(2)),
    pageConversionSeconds: workerSeconds,
    pageClickToFilesSeconds: Number(shown.seconds.toFixed(2)),
    longestMainThreadGapMs: Math.round(longestGap),
    wasmBytes: readFileSync(join(webFolder, 'convertmorv.wasm')).length,
  };
  writeFileSync(join(scratch, 'timings.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(`50 MB design: ${JSON.stringify(figures)}`);
  // The count of lines read shows while the reading lasts past one batch of the worker's output
  // (100 ms); a reading over sooner goes from "Reading the design…" to the first level.
  const progressLines = [...seen];
  for (const text of progressLines.filter((line) => line.startsWith('Reading the design: '))) {
    assert.match(text, /^Reading the design: [\d,]+ of [\d,]+ lines \(\d+%\)$/);
  }
  const reading = progressLines.indexOf('Reading the design…');
  const firstLevel = progressLines.findIndex((line) => line.startsWith('Converting level '));
  assert.ok(reading >= 0 && firstLevel > reading, `progress lines seen: ${progressLines.join(' | ')}`);
  assert.ok(longestGap < 250, `the page stalled for ${Math.round(longestGap)} ms`);
  rmSync(design, {force: true});
  rmSync(nativeDir, {recursive: true, force: true});
});

// Colour distance as seen with normal sight and with red- and green-blind sight: each colour
// simulated (Machado, Oliveira and Fernandes 2009, full severity, on linear RGB) and compared in
// CIELAB (the 1976 difference).
const sights = {
  normal: [[1, 0, 0], [0, 1, 0], [0, 0, 1]],
  protan: [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216], [-0.003882, -0.048116, 1.051998]],
  deutan: [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.011820, 0.042940, 0.968881]],
};
function seenAs(hex, sight) {
  const linear = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255)
    .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  const [r, g, b] = sights[sight].map((row) => Math.min(1, Math.max(0, row[0] * linear[0] + row[1] * linear[1] +
    row[2] * linear[2])));
  const f = (t) => (t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116);
  const x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
  const y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
  const z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
  return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
}
const colourDistance = (a, b) => Math.min(...Object.keys(sights).map((sight) => {
  const [p, q] = [seenAs(a, sight), seenAs(b, sight)];
  return Math.hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}));

test('each event type has a marker no other shares: shape and colour apart, also to colour-blind sight', {skip},
  async () => {
    const page = await sampleInPage('legend');
    await showLevel(page, 'Level020.txt');
    const {table, legend, drawn} = await page.evaluate(() => ({
      table: window.morvMap.markerTable(),
      legend: [...document.querySelectorAll('#level-map .map-legend li[data-type]')].map((li) => ({...li.dataset})),
      // what each marker of the map is drawn as: its type, its shape's outline and its fill
      drawn: [...document.querySelectorAll('#level-map svg.level-map .lm-ev')].map((m) =>
        ({d: m.getAttribute('d').replace(/^M[\d.]+ [\d.]+/, ''), fill: getComputedStyle(m).fill})),
    }));
    // Every type the engine has, and every pair apart: another shape, or colours far apart for
    // every kind of sight; the codes are all different.
    assert.equal(table.length, 44);
    assert.equal(new Set(table.map((m) => m.type)).size, 44);
    assert.equal(new Set(table.map((m) => m.code.toLowerCase())).size, 44);
    const close = [];
    for (let i = 0; i < table.length; ++i) {
      for (let j = i + 1; j < table.length; ++j) {
        const [a, b] = [table[i], table[j]];
        if (a.shape === b.shape && colourDistance(a.colour, b.colour) < 35) close.push(`${a.type} / ${b.type}`);
      }
    }
    assert.deepEqual(close, []);
    assert.equal(new Set(table.map((m) => `${m.shape} ${m.colour}`)).size, 44);
    // The legend of the Event Hall: one entry a type, each as the table has it, no two alike.
    assert.equal(legend.length, 30);
    for (const entry of legend) {
      const m = table.find((t) => t.type === entry.type);
      assert.deepEqual(entry, {type: m.type, shape: m.shape, colour: m.colour, code: m.code});
    }
    assert.equal(new Set(legend.map((e) => `${e.shape} ${e.colour}`)).size, legend.length);
    // Markers of one shape and colour are of one type: the map draws what the legend says.
    const looks = new Map();
    for (const m of drawn) looks.set(`${m.d} ${m.fill}`, (looks.get(`${m.d} ${m.fill}`) || 0) + 1);
    assert.equal(looks.size, 30);
    await page.close();
  });

test('an event\'s links are drawn: its chains, the chains to it, a chain to no event, and a stair that opens ' +
  'the level it leads to at its cell', {skip}, async () => {
  const page = await sampleInPage('links');
  const shownLinks = () => page.evaluate(() => {
    const svg = document.querySelector('#level-map svg.level-map');
    const count = (selector) => [...svg.querySelectorAll(selector)].map((p) => (p.getAttribute('d').match(/M/g) || []).length)
      .reduce((a, b) => a + b, 0);
    return {
      out: count('.lm-link:not(.lm-in):not(.lm-broken)'), in: count('.lm-link.lm-in'), broken: count('.lm-link.lm-broken'),
      labels: [...svg.querySelectorAll('.lm-dest')].map((g) => g.querySelector('text').textContent),
      linked: [...svg.querySelectorAll('.lm-linked')].map((m) => m.dataset.id).sort(),
      faded: svg.classList.contains('lm-focus'),
      // the markers drawn somewhere at full opacity: a path of their outline with no fading on it
      // or on what holds it
      unfaded: [...svg.querySelectorAll('.lm-ev')].filter((m) => [...svg.querySelectorAll('path')].some((p) => {
        if (p.getAttribute('d') !== m.getAttribute('d')) return false;
        for (let n = p; n !== svg; n = n.parentNode) if (getComputedStyle(n).opacity !== '1') return false;
        return true;
      })).map((m) => m.dataset.id).sort(),
    };
  });
  const label = (selector) => page.$eval(selector, (g) => g.querySelector('text').textContent);

  // Keep Cellars: the Combat (4) chains to the Give Treasure (5) when it happens; the lever (6)
  // chains to an event 13 the level does not have; the Teleporter (7) leads to a cell of its level.
  await showLevel(page, 'Level002.txt');
  await page.hover('#level-map .lm-ev[data-id="4"]');
  // The rest fades, the linked markers do not.
  assert.deepEqual(await shownLinks(), {out: 1, in: 0, broken: 0, labels: [], linked: ['4', '5'], faded: true,
    unfaded: ['4', '5']});
  await page.hover('#level-map .lm-ev[data-id="5"]');
  assert.deepEqual(await shownLinks(), {out: 0, in: 1, broken: 0, labels: [], linked: ['4', '5'], faded: true,
    unfaded: ['4', '5']});
  await page.hover('#level-map .lm-ev[data-id="6"]');
  assert.deepEqual(await shownLinks(), {out: 0, in: 0, broken: 1, labels: ['13: no such event'], linked: ['6'],
    faded: true, unfaded: ['6']});
  await page.hover('#level-map .lm-ev[data-id="7"]');
  const teleport = await shownLinks();
  assert.deepEqual(teleport, {out: 1, in: 0, broken: 0, labels: ['→ Level 2 · (2, 1)'], linked: ['7'], faded: true,
    unfaded: ['7']});
  // Pointing away clears them; the toggle draws all of them at once, nothing faded.
  const every = ['4', '5', '6', '7'];
  await page.mouse.move(1, 1);
  assert.deepEqual(await shownLinks(), {out: 0, in: 0, broken: 0, labels: [], linked: [], faded: false, unfaded: every});
  await page.click('#level-map .all-links input');
  assert.deepEqual(await shownLinks(), {out: 2, in: 0, broken: 1, labels: ['13: no such event', '→ Level 2 · (2, 1)'],
    linked: every, faded: false, unfaded: every});

  // Riverford Vale: its Stairs (3) lead to level 2, cell (0, 0): an arrow to the map's edge with
  // the level and cell; a click on it opens level 2 there, the cell marked, the address with it.
  await showLevel(page, 'Level001.txt');
  await page.click('#level-map .lm-ev[data-id="3"]');
  assert.equal(await label('#level-map .lm-dest[data-level="2"]'), '→ Level 2 · (0, 0)');
  assert.deepEqual((await shownLinks()).out, 1);
  await page.click('#level-map .lm-dest[data-level="2"]');
  await page.waitForFunction(() => document.getElementById('level-map').dataset.drawn === 'Level002.txt');
  const opened = await page.evaluate(() => ({
    hash: location.hash,
    chosen: document.querySelector('#level-list button[aria-selected="true"]').dataset.file,
    view: window.convertmorvPage.map().view(),
    mark: [...document.querySelectorAll('#level-map .lm-mark')].map((m) => [m.getAttribute('x'), m.getAttribute('y')]),
  }));
  assert.deepEqual([opened.hash, opened.chosen, opened.view.marked, opened.mark],
    ['#level=2', 'Level002.txt', {x: 0, y: 0}, [['0', '0']]]);
  assert.ok(opened.view.scale >= 24);
  await page.close();
});

// The map's lines on screen, in pixels, at every zoom: as thin as the view needs, whatever the
// scale, and the legend's swatches at their own size.
test('the map\'s lines keep their width on screen as it zooms, and the legend\'s swatches theirs', {skip}, async () => {
  const page = await sampleInPage('widths');
  await showLevel(page, 'Level002.txt');
  await page.click('#level-map .lm-ev[data-id="4"]');
  const widths = () => page.evaluate(() => {
    const svg = document.querySelector('#level-map svg.level-map');
    const k = svg.viewBox.baseVal.width / svg.width.baseVal.value;
    const px = (selector) => {
      if (!svg.querySelector(selector)) return null;
      const style = getComputedStyle(svg.querySelector(selector));
      const width = parseFloat(style.strokeWidth);
      return style.vectorEffect === 'non-scaling-stroke' ? width : width / k;
    };
    const legend = (selector) => parseFloat(getComputedStyle(document.querySelector(`#level-map .map-legend ${selector}`))
      .strokeWidth);
    return {scale: window.convertmorvPage.map().view().scale, grid: px('.lm-grid'), wall: px('.lm-s1'),
      outline: px('.lm-ev:not(.lm-on)'), chosen: px('.lm-on'), link: px('.lm-link'), code: px('.lm-code'),
      legendWall: legend('.lm-s1'), legendEntry: legend('.lm-entry')};
  });
  const seen = [];
  for (const factor of [1, 0.8, 0.5, 0.5, 0.5]) {
    await page.evaluate((f) => window.convertmorvPage.map().zoomBy(f), factor);
    seen.push(await widths());
  }
  // From 16 pixels a cell the grid, walls, outlines, links and the codes' edges keep one width on
  // screen; below it walls and outlines thin with the cells, and the codes are gone.
  const large = {grid: 0.3, wall: 2.56, outline: 0.7, chosen: 2, link: 1.6, code: 1.6, legendWall: 1.6, legendEntry: 0.5};
  const small = (scale) => ({...large, wall: 0.16 * scale, outline: scale / 20, chosen: scale * 0.12, code: null});
  for (const {scale, ...shown} of seen) {
    const want = scale >= 16 ? large : scale < 14 ? small(scale) : null;
    if (!want) continue;
    // within a fiftieth of a pixel: the sizes are written with two decimals of the map's units
    const off = Object.keys(want).filter((key) => (want[key] === null ? shown[key] !== null :
      !(Math.abs(shown[key] - want[key]) < 0.02)));
    assert.deepEqual(off, [], `at ${scale} px a cell: ${JSON.stringify(shown)}`);
  }
  assert.ok(seen[0].scale >= 32 && seen.at(-1).scale < 14, JSON.stringify(seen.map((w) => w.scale)));
  await page.close();
});

test('the reference checks\' warnings stand on the map at their events and in the reports, also beside records ' +
  'without their newer members', {skip}, async () => {
  const page = await sampleInPage('warnings');
  // The sample's records as the converter writes them today, without "member_line" and "value",
  // and warnings as the reference checks will write them.
  const records = readFileSync(join(root, 'web/test/records/sample.jsonl'), 'utf8') +
    readFileSync(join(root, 'web/test/records/sample-warnings.jsonl'), 'utf8');
  await page.evaluate((text) => window.convertmorvPage.useRecords(text), records);
  await page.waitForFunction(() => document.getElementById('level-map').dataset.drawn === 'Level001.txt');
  assert.equal(await page.$eval('#exit', (e) => e.textContent),
    'Exit code 0: a complete run with 9 reports and 2 broken references; 10 files written.');
  assert.equal(await page.$eval('#reports-summary', (p) => p.textContent), '9 reports and 2 broken references, in 4 ' +
    'groups by message. Open a group for its lines; click a line to see it in the design.');
  const groups = await page.$$eval('#report-table .group-toggle', (g) => g.map((t) => [t.querySelector('.pattern')
    .textContent, t.querySelector('.tag')?.textContent ?? null]));
  assert.deepEqual(groups.filter(([, tag]) => tag), [['"%s" chains to event %d, which level %d does not have',
    'broken reference'], ['the start position names level %d, which the design does not have', 'broken reference']]);
  await showLevel(page, 'Level002.txt');
  // Each mark stands at the upper right of its event's marker: the lower left corner of its box
  // is within the marker's box.
  const shown = await page.evaluate(() => ({
    marks: [...document.querySelectorAll('#level-map .lm-warn')].flatMap((path) => path.getAttribute('d')
      .split(/(?=M)/).map((d) => {
        const mark = document.createElementNS('http://www.w3.org/2000/svg', 'path');
        mark.setAttribute('d', d);
        path.parentNode.appendChild(mark);
        const box = mark.getBBox();
        mark.remove();
        const [x, y] = [box.x, box.y + box.height];
        return [...document.querySelectorAll('#level-map .lm-ev, #level-map .lm-bld')].filter((m) => {
          const b = m.getBBox();
          return x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height;
        }).map((m) => m.dataset.id).join(' ');
      })),
    listed: [...document.querySelectorAll('#level-map .side-warnings li')].map((li) => li.textContent),
  }));
  assert.deepEqual(shown, {marks: ['6'],
    listed: ['event 6: "yes_event" chains to event 13, which level 2 does not have (design line 255)']});
  await page.hover('#level-map .lm-ev[data-id="6"]');
  assert.ok((await page.$eval('#level-map .map-tip', (t) => t.textContent)).includes(
    '⚠ "yes_event" chains to event 13, which level 2 does not have'));
  await page.close();
});

test('thirty levels: a list with a search box, previous and next, the level in the address, a Windows-1252 name ' +
  'and destinations that lead nowhere', {skip}, async () => {
  const folder = join(scratch, 'browser/many');
  designFolder(folder, writeManyLevelsDesign(join(scratch, 'browser/many-design.json')));
  assert.equal(runNative(folder).code, 0);
  const page = await openPage();
  const shown = await convertInPage(page, folder);
  assert.deepEqual(shown.files, describeFiles(outputsOf(folder)));
  const state = () => page.evaluate(() => ({
    hash: location.hash,
    chosen: document.querySelector('#level-list button[aria-selected="true"]')?.textContent,
    kept: [...document.querySelectorAll('#level-list li:not([hidden]) button')].map((b) => b.dataset.number),
    count: document.getElementById('level-count').textContent,
    prev: !document.getElementById('level-prev').disabled,
    next: !document.getElementById('level-next').disabled,
  }));
  const numbers = Array.from({length: 30}, (_, i) => String(i + 1));
  // The first level's name is Windows-1252: shown so, with a note that the engine gets its bytes.
  const name = windows1252Name.toString('latin1');
  assert.equal(name, 'Rivèrford Vâlé');
  assert.deepEqual(await state(), {hash: '#level=1', chosen: `Level 1 · ${name}`, kept: numbers, count: '30 levels',
    prev: false, next: true});
  assert.equal(await page.$eval('#level-map .map-title', (t) => t.textContent), `Level 1 · ${name} · 4 × 3 · 3 events`);
  assert.match(await page.$eval('#level-map .encoding-note', (t) => t.textContent),
    /not UTF-8: they are shown as Windows-1252.*The engine gets their bytes as they are\.$/);
  // The list is a box of its own height, not rows of tabs pushing the map down.
  assert.ok(await page.$eval('#level-list', (l) => l.getBoundingClientRect().height < 200 && l.scrollHeight > l.clientHeight));

  // Next and previous; a search by number keeps that level, by name those whose name holds it.
  await page.click('#level-next');
  await page.waitForFunction(() => document.getElementById('level-map').dataset.drawn === 'Level002.txt');
  assert.deepEqual(await state(), {hash: '#level=2', chosen: 'Level 2 · Level 2 hall', kept: numbers,
    count: '30 levels', prev: true, next: true});
  await page.type('#level-search', '12');
  assert.deepEqual((await state()).kept, ['12']);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('level-map').dataset.drawn === 'Level012.txt');
  assert.equal((await state()).hash, '#level=12');
  await page.$eval('#level-search', (input) => {
    input.value = 'rivèr';
    input.dispatchEvent(new Event('input'));
  });
  assert.deepEqual([(await state()).kept, (await state()).count], [['1'], '1 of 30 levels']);
  await page.$eval('#level-search', (input) => {
    input.value = '';
    input.dispatchEvent(new Event('input'));
  });

  // Level 2's Stairs lead to (9, 0), outside level 3's 4 x 3 map; level 30's to a level 99 the
  // run did not write: both drawn as leading nowhere, and a click on them opens nothing.
  // The marker is read, and clicked, in the one look that finds it: the links are drawn again as
  // the pointer moves on, and on a busy machine a look may fall between two drawings.
  const broken = async (file, click = false) => {
    await showLevel(page, file);
    await page.click('#level-map .lm-ev[data-id="3"]');
    const seen = await page.waitForFunction((click) => {
      const g = document.querySelector('#level-map .lm-dest');
      if (!g) return null;
      const found = [g.classList.contains('lm-broken'), g.querySelector('text').textContent];
      if (click) g.dispatchEvent(new MouseEvent('click', {bubbles: true}));
      return found;
    }, {}, click);
    return seen.jsonValue();
  };
  assert.deepEqual(await broken('Level002.txt'),
    [true, '✕ Level 3 · (9, 0): (9, 0) is outside level 3\'s 4 × 3 map']);
  assert.deepEqual(await broken('Level030.txt', true), [true, '✕ Level 99 · (0, 0): the run wrote no level 99']);
  assert.deepEqual([(await state()).hash, await page.$eval('#level-map', (m) => m.dataset.drawn)],
    ['#level=30', 'Level030.txt']);

  // The address keeps the level: a reload and a new conversion show it again, and so does a link.
  await page.reload();
  await convertInPage(page, folder);
  await page.waitForFunction(() => document.getElementById('level-map').dataset.drawn === 'Level030.txt');
  assert.equal((await state()).chosen, 'Level 30 · Level 30 hall');
  await page.evaluate(() => {
    location.hash = '#level=7';
  });
  await page.waitForFunction(() => document.getElementById('level-map').dataset.drawn === 'Level007.txt');
  assert.deepEqual([(await state()).chosen, (await state()).prev, (await state()).next], ['Level 7 · Level 7 hall', true,
    true]);
  await page.close();
});

test('a large group of reports counts its rows right, and a long pattern wraps beside its arrow', {skip}, async () => {
  const page = await sampleInPage('groups');
  await page.setViewport({width: 700, height: 1000});
  const long = `Cannot find data named ${'very_long_member_name_'.repeat(8)}%s`;
  const record = (pattern, message, line) => JSON.stringify({kind: 'report', message, pattern, line, level: 20, event: 11,
    type: 'Combat Treasure', file: null, advice: null});
  const lines = [];
  for (let i = 0; i < 304; ++i) lines.push(record('Cannot find data named %s', `Cannot find data named item_${i}`, 369));
  lines.push(record(long, long.replace('%s', 'x'), 12));
  await page.evaluate((text) => window.convertmorvPage.useRecords(text), lines.join('\n') + '\n');
  const group = (n) => page.evaluate((i) => {
    const body = document.querySelectorAll('#report-table tbody')[i];
    return {count: body.querySelector('.count').textContent, rows: body.querySelectorAll('tr.record').length,
      more: body.querySelector('tr:last-child button.link')?.textContent ?? null};
  }, n);
  await page.click('#report-table tbody:nth-of-type(1) .group-toggle');
  assert.deepEqual(await group(0), {count: '304', rows: 200, more: '200 of 304 shown: show the other 104'});
  await page.click('#report-table tbody:nth-of-type(1) tr:last-child button.link');
  assert.deepEqual(await group(0), {count: '304', rows: 304, more: null});
  // The arrow stands on the first line of the long pattern, which wraps in its own column.
  const layout = await page.evaluate(() => {
    const toggle = document.querySelectorAll('#report-table .group-toggle')[1];
    const [arrow, pattern] = ['.arrow', '.pattern'].map((s) => toggle.querySelector(s).getBoundingClientRect());
    const line = parseFloat(getComputedStyle(toggle.querySelector('.pattern')).lineHeight) || 18;
    return {arrowTop: Math.round(arrow.top), patternTop: Math.round(pattern.top), lines: Math.round(pattern.height / line),
      arrowLeftOfPattern: arrow.right <= pattern.left};
  });
  assert.ok(layout.lines >= 2 && layout.arrowLeftOfPattern && Math.abs(layout.arrowTop - layout.patternTop) <= 3,
    JSON.stringify(layout));
  await page.close();
});
