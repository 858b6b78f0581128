// The page made one file, build/web/convertmorv.html, opened from disk in Chromium through a
// file:// address, as a designer double-clicks it. Copied alone into a folder of its own (nothing
// beside it to load; the folder's name has a space), it converts the sample and designs that stop
// into the native build's files, with the converter's report records, the maps, the zip and a saved
// map, and asks for nothing but itself and the Blobs it makes.
import assert from 'node:assert/strict';
import {copyFileSync, mkdirSync, readFileSync, rmSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {unzipSync} from 'fflate';

import {designFolder, difference, outputsOf, scratch, testDesigns, webFolder} from '../test-helpers/common.mjs';
import {asPrinted, convertInPage, describeFiles, keepDownloads, launchBrowser, messageBoxes, runNative, sha256, skip,
  withoutPrompts} from '../test-helpers/page.mjs';

const work = join(scratch, 'single-file');
const pageFile = join(work, 'My designs/convertmorv.html');
const pageUrl = pathToFileURL(pageFile).href;
let chromium;

before(async () => {
  if (skip) return;
  rmSync(work, {recursive: true, force: true});
  mkdirSync(join(work, 'My designs'), {recursive: true});
  copyFileSync(join(webFolder, 'convertmorv.html'), pageFile);
  chromium = await launchBrowser();
});

after(async () => {
  if (chromium) await chromium.close();
});

// The page opened from its file, with every address it asks for and every error it throws.
async function openFromDisk() {
  const page = await chromium.browser.newPage();
  await page.setViewport({width: 900, height: 1000});
  const asked = [];
  const errors = [];
  page.on('request', (request) => asked.push(request.url()));
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageUrl);
  return {page, asked, errors};
}

// What the page asked for besides its own file and what it made itself.
const elsewhere = (asked) => asked.filter((url) => url !== pageUrl && !/^(?:blob|data):/.test(url));

const mapMarkers = (page, file) => page.waitForFunction((f) => document.getElementById('level-map').dataset.drawn === f,
  {timeout: 30000}, file).then(() => page.$$eval('#level-map svg .lm-ev', (markers) => markers.length));

test('opened from disk, the one-file page converts the sample into the native files, with its report records, ' +
  'maps and zip', {skip}, async () => {
  const design = testDesigns.find((d) => d.name === 'sample');
  const folder = designFolder(join(work, 'sample'), design.design, design.artMap);
  const reportFile = join(work, 'sample-report.jsonl');
  const native = runNative(folder, ['--report', reportFile]);
  assert.equal(native.code, 0);
  const want = outputsOf(folder);

  const {page, asked, errors} = await openFromDisk();
  const shown = await convertInPage(page, folder);
  assert.deepEqual(shown.files, describeFiles(want));
  assert.equal(shown.console, withoutPrompts(asPrinted(native)));
  assert.equal(shown.consoleSha256, sha256(Buffer.from(asPrinted(native, 'latin1'), 'latin1')));
  assert.deepEqual(shown.alerts, []);
  assert.equal(shown.exit,
    `Exit code 0: a complete run with 9 reports and 10 broken references; ${want.size} files written.`);
  // The converter's help, asked in a worker of its own, names --report: the page's records are
  // the native run's.
  assert.equal(await page.evaluate(async () => (document.getElementById('records-all').hidden ? null :
    (await fetch(document.getElementById('records-link').href)).text())), readFileSync(reportFile, 'utf8'));
  assert.equal(await page.$eval('#report-table .count', (count) => count.textContent), '4');

  // The level files are read in the levels' worker and drawn.
  assert.equal(await mapMarkers(page, 'Level001.txt'), 3);
  await page.click('#level-list button[data-file="Level020.txt"]');
  assert.equal(await mapMarkers(page, 'Level020.txt'), 30);

  // The zip, made in the zip library's workers, holds the native files; a map saves as a PNG.
  const arrived = await keepDownloads(page, join(work, 'downloads'));
  await page.click('#zip');
  const unzipped = new Map(Object.entries(unzipSync(await arrived('design-converted.zip')))
    .sort(([a], [b]) => (a < b ? -1 : 1)).map(([name, bytes]) => [name, Buffer.from(bytes)]));
  assert.equal(difference(want, unzipped), '');
  await page.click('#save-png');
  const png = await arrived('Level020.png');
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  assert.ok(png.readUInt32BE(16) > 0 && png.readUInt32BE(20) > 0);

  assert.deepEqual(errors, []);
  assert.deepEqual(elsewhere(asked), []);
  await page.close();
});

test('opened from disk, the one-file page shows the stops of designs that stop, run after run, and offers the ' +
  'files written so far', {skip}, async () => {
  const {page, asked, errors} = await openFromDisk();
  // The Null event stops the run while it writes Level007.txt; the other design stops after the
  // text databases.
  const partial = {'null-event': {'Level007.txt': 'incomplete: the run stopped while writing it'}, 'stopped': {}};
  for (const name of ['null-event', 'stopped']) {
    const design = testDesigns.find((d) => d.name === name);
    const folder = designFolder(join(work, name), design.design, design.artMap);
    const native = runNative(folder);
    assert.equal(native.code, 2);
    const shown = await convertInPage(page, folder);
    assert.ok(messageBoxes(native).length > 0);
    assert.deepEqual(shown.alerts, messageBoxes(native), name);
    assert.equal(shown.highlighted, native.err.toString(), name);
    assert.equal(shown.plain, withoutPrompts(native.out.toString()), name);
    assert.match(shown.exit, /^Exit code 2: the run stopped/);
    assert.deepEqual(shown.files, describeFiles(outputsOf(folder)), name);
    assert.deepEqual(await page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#file-list tr')]
      .map((row) => [row.cells[0].textContent, row.cells[3].textContent]).filter(([, note]) => note))), partial[name]);
  }
  assert.deepEqual(errors, []);
  assert.deepEqual(elsewhere(asked), []);
  await page.close();
});

// The served page needs its server: opened from disk, it cannot start its worker, and says which
// file to open instead of waiting for ever.
test('the served page opened from disk says it cannot run there and names the one-file page', {skip}, async () => {
  const page = await chromium.browser.newPage();
  await page.goto(pathToFileURL(join(webFolder, 'index.html')).href);
  const design = testDesigns.find((d) => d.name === 'sample');
  const folder = designFolder(join(work, 'served-from-disk'), design.design, design.artMap);
  await (await page.$('#pick-files')).uploadFile(join(folder, 'design.json'), join(folder, 'MORVArtMap.txt'));
  await page.click('#run');
  await page.waitForSelector('body[data-state="done"]', {timeout: 10000});
  const shown = await page.evaluate(() => ({progress: document.getElementById('progress').textContent,
    exit: document.getElementById('exit').textContent, runnable: !document.getElementById('run').disabled}));
  assert.equal(shown.progress, 'The converter could not run.');
  assert.match(shown.exit, new RegExp('^The converter could not run: .*worker\\.js.* Opened from disk, this page ' +
    'cannot start its converter: open convertmorv\\.html instead, the same page in one file \\(or serve this ' +
    'folder over http\\)\\.$'));
  assert.equal(shown.runnable, true);
  await page.close();
});
