// The page in a real browser (Chromium driven by puppeteer-core), served from build/web/ on the
// loopback address: the files it offers are the native build's, byte for byte, a design that
// stops shows its alerts and still offers what was written, and a 50 MB design converts while the
// page stays responsive.
//   CHROMIUM=/path/to/chromium     the browser (default: chromium, chromium-browser or google-chrome on PATH)
//   MORV_UPDATE_SCREENSHOT=1       also store the screenshot of the converted sample as docs/web-page.png
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {accessSync, constants, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync,
  writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join} from 'node:path';
import {after, before, test} from 'node:test';

import {unzipSync} from 'fflate';
import puppeteer from 'puppeteer-core';

import {designFolder, difference, outputsOf, root, runNative, scratch, testDesigns, webFolder} from './common.mjs';
import {serve} from '../serve.mjs';

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  return null;
}

const chromium = findChromium();
const skip = chromium ? false : 'no chromium on PATH (set CHROMIUM)';
let server;
let browser;
let profile;

before(async () => {
  if (skip) return;
  server = await serve(webFolder);
  profile = mkdtempSync(join(tmpdir(), 'convertmorv-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  // Chromium will not start as root with its sandbox; everyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: chromium, headless: false, args, defaultViewport: null});
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (profile) rmSync(profile, {recursive: true, force: true});
});

async function openPage() {
  const page = await browser.newPage();
  await page.setViewport({width: 900, height: 1000});
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(server.url);
  return page;
}

// Picks the folder's two files on the page, converts, and gives what the page then shows, with the
// SHA-256 of every offered file read back through its download link.
async function convertInPage(page, folder, timeout = 30000) {
  const input = await page.$('#pick-files');
  await input.uploadFile(join(folder, 'design.json'), join(folder, 'MORVArtMap.txt'));
  const started = Date.now();
  await page.click('#run');
  await page.waitForSelector('body[data-state="done"]', {timeout});
  const seconds = (Date.now() - started) / 1000;
  const shown = await page.evaluate(async () => {
    const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
    const files = [];
    for (const row of document.querySelectorAll('#file-list tr')) {
      const link = row.querySelector('a');
      const bytes = await (await fetch(link.href)).arrayBuffer();
      files.push({name: row.cells[0].textContent, size: row.cells[1].textContent, download: link.download,
        length: bytes.byteLength, sha256: hex(await crypto.subtle.digest('SHA-256', bytes))});
    }
    const whole = await (await fetch(document.getElementById('console-link').href)).arrayBuffer();
    return {
      consoleSha256: hex(await crypto.subtle.digest('SHA-256', whole)),
      exit: document.getElementById('exit').textContent,
      progress: document.getElementById('progress').textContent,
      alerts: [...document.querySelectorAll('#alert-list li')].map((li) => li.textContent),
      console: document.getElementById('console').textContent,
      highlighted: [...document.querySelectorAll('#console .err')].map((span) => span.textContent).join(''),
      plain: [...document.getElementById('console').childNodes].filter((n) => n.nodeType === Node.TEXT_NODE)
        .map((n) => n.textContent).join(''),
      files,
    };
  });
  return {...shown, seconds};
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

function describeFiles(files) {
  return [...files].map(([name, bytes]) => ({
    name, size: `${bytes.length.toLocaleString('en-US')} bytes`, download: name, length: bytes.length,
    sha256: sha256(bytes),
  }));
}

// The converter names the design by its path: ./design.json natively, /design/design.json in the page.
const pagePaths = (text) => text.replaceAll('./design.json', '/design/design.json');

test('the sample converted in the page gives the native files, one by one and zipped', {skip}, async () => {
  const design = testDesigns.find((d) => d.name === 'sample');
  const nativeDir = designFolder(join(scratch, 'browser/sample/native'), design.design, design.artMap);
  const native = runNative(nativeDir);
  assert.equal(native.code, 0);
  const want = outputsOf(nativeDir);

  const page = await openPage();
  const shown = await convertInPage(page, nativeDir);
  assert.deepEqual(shown.files, describeFiles(want));
  assert.equal(shown.console, native.out.toString());
  assert.equal(shown.consoleSha256, sha256(native.out));
  assert.deepEqual(shown.alerts, []);
  assert.equal(shown.exit, `Exit code 0: a complete run; ${want.size} files written.`);

  mkdirSync(scratch, {recursive: true});
  await page.screenshot({path: join(scratch, 'web-page.png'), fullPage: true});
  if (process.env.MORV_UPDATE_SCREENSHOT) copyFileSync(join(scratch, 'web-page.png'), join(root, 'docs/web-page.png'));

  const downloads = join(scratch, 'browser/sample/downloads');
  rmSync(downloads, {recursive: true, force: true});
  mkdirSync(downloads, {recursive: true});
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.click('#zip');
  const zipPath = join(downloads, 'design-converted.zip');
  for (let waited = 0; !existsSync(zipPath) && waited < 20000; waited += 100) {
    await new Promise((ok) => setTimeout(ok, 100));
  }
  const unzipped = new Map(Object.entries(unzipSync(readFileSync(zipPath))).sort(([a], [b]) => (a < b ? -1 : 1))
    .map(([name, bytes]) => [name, Buffer.from(bytes)]));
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

for (const name of ['malformed', 'stopped']) {
  test(`the ${name} design shows its alerts in the page and offers the files written so far`, {skip}, async () => {
    const design = testDesigns.find((d) => d.name === name);
    const nativeDir = designFolder(join(scratch, `browser/${name}/native`), design.design, design.artMap);
    const native = runNative(nativeDir);
    assert.equal(native.code, 2);
    const page = await openPage();
    const shown = await convertInPage(page, nativeDir);
    await page.close();
    const stderr = native.err.toString();
    const boxes = stderr.split('\n').filter((line) => line.startsWith('Error: ')).map((line) => line.slice(7));
    assert.ok(boxes.length > 0);
    assert.deepEqual(shown.alerts, boxes);
    assert.equal(shown.highlighted, pagePaths(stderr));
    assert.equal(shown.plain, pagePaths(native.out.toString()));
    assert.match(shown.exit, /^Exit code 2: the run stopped/);
    assert.deepEqual(shown.files, describeFiles(outputsOf(nativeDir)));
  });
}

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
  // files are listed.
  await page.evaluate(() => {
    window.longestGap = 0;
    let last = performance.now();
    const ticker = setInterval(() => {
      const now = performance.now();
      window.longestGap = Math.max(window.longestGap, now - last);
      last = now;
      if (document.body.dataset.state === 'done') clearInterval(ticker);
    }, 20);
  });
  const seen = new Set();
  const watching = setInterval(() => {
    page.$eval('#progress', (p) => p.textContent).then((text) => seen.add(text), () => {});
  }, 100);
  const shown = await convertInPage(page, nativeDir, 120000);
  clearInterval(watching);
  const longestGap = await page.evaluate(() => window.longestGap);
  await page.close();

  const want = outputsOf(nativeDir);
  assert.deepEqual(shown.files, describeFiles(want));
  assert.equal(native.err.length, 0);
  assert.equal(shown.consoleSha256, sha256(native.out));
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
  assert.ok([...seen].some((text) => /^Reading the design: [\d,]+ of [\d,]+ lines \(\d+%\)$/.test(text)),
    `progress lines seen: ${[...seen].join(' | ')}`);
  assert.ok(longestGap < 250, `the page stalled for ${Math.round(longestGap)} ms`);
  rmSync(design, {force: true});
  rmSync(nativeDir, {recursive: true, force: true});
});
