// Times builds of the page against each other on one design: in the page's worker in Chromium (the
// worker's own clock around the conversion, as the page shows it) and as the Node entry (the whole
// process), the builds taking turns run by run so that a busy machine weighs on all of them alike.
// Every run's files are checked against the native build's, byte for byte.
//   node web/bench.mjs [--runs N] [--design FILE] name=build/web-folder ...
// Prints a table of medians and ranges (seconds), of the ratios to the first build taken run by run
// (the figure to trust on a busy machine), and each build's .wasm size.
//   CHROMIUM=/path/to/chromium     the browser (default: /usr/bin/chromium)
import {spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {parseArgs} from 'node:util';

import puppeteer from 'puppeteer-core';

import {designFolder, difference, outputsOf, root, runNative} from './test-helpers/common.mjs';
import {serve} from './serve.mjs';

const {values, positionals} = parseArgs({
  allowPositionals: true,
  options: {runs: {type: 'string', default: '5'}, design: {type: 'string'}},
});
const runs = Number(values.runs);
const builds = positionals.map((arg) => {
  const [name, folder] = arg.split('=');
  return {name, folder: resolve(folder), browser: [], node: []};
});
if (builds.length === 0 || !(runs > 0)) {
  console.error('usage: node web/bench.mjs [--runs N] [--design FILE] name=build/web-folder ...');
  process.exit(2);
}

const work = mkdtempSync(join(tmpdir(), 'convertmorv-bench-'));
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const design = values.design ? resolve(values.design) : join(root, 'build/bench-web/design.json');
const nativeDir = designFolder(join(work, 'native'), design);
const native = runNative(nativeDir);
const want = outputsOf(nativeDir);

const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${join(work, 'profile')}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: false, args,
  defaultViewport: null});
for (const build of builds) build.server = await serve(build.folder);

async function inWorker(build) {
  const page = await browser.newPage();
  await page.goto(build.server.url);
  const input = await page.$('#pick-files');
  await input.uploadFile(join(nativeDir, 'design.json'), join(nativeDir, 'MORVArtMap.txt'));
  await page.click('#run');
  await page.waitForSelector('body[data-state="done"]', {timeout: 300000});
  const shown = await page.evaluate(async () => {
    const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
    const files = [];
    for (const row of document.querySelectorAll('#file-list tr')) {
      const bytes = await (await fetch(row.querySelector('a').href)).arrayBuffer();
      files.push([row.cells[0].textContent, hex(await crypto.subtle.digest('SHA-256', bytes))]);
    }
    return {progress: document.getElementById('progress').textContent, files};
  });
  await page.close();
  const got = JSON.stringify(shown.files);
  const wanted = JSON.stringify([...want].map(([name, bytes]) => [name, sha256(bytes)]));
  if (got !== wanted) throw new Error(`${build.name}: the page's files differ from the native build's`);
  return Number(/in ([\d.]+) s/.exec(shown.progress)[1]);
}

function underNode(build) {
  const dir = designFolder(join(work, 'node'), design);
  const started = process.hrtime.bigint();
  const run = spawnSync(process.execPath, [join(build.folder, 'convertmorv.js'), './design.json'],
    {cwd: dir, stdio: 'ignore'});
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const diff = difference(want, outputsOf(dir));
  if (run.status !== native.code || diff) throw new Error(`${build.name} under Node: exit ${run.status}; ${diff}`);
  return seconds;
}

// The native build for reference, as it runs by default and on one thread as the WebAssembly build does.
const natives = {default: [], oneJob: []};
try {
  for (let round = 0; round < runs; ++round) {
    natives.default.push(runNative(nativeDir).seconds);
    natives.oneJob.push(runNative(nativeDir, ['--no-pause', '--jobs', '1', './design.json']).seconds);
    for (const build of builds) {
      build.browser.push(await inWorker(build));
      build.node.push(underNode(build));
      console.error(`round ${round + 1} ${build.name}: worker ${build.browser.at(-1).toFixed(2)} s, ` +
        `node ${build.node.at(-1).toFixed(2)} s`);
    }
  }
} finally {
  await browser.close();
  for (const build of builds) await build.server.close();
  rmSync(work, {recursive: true, force: true});
}

// Median (min-max).
const span = (xs) => `${median(xs).toFixed(2)} (${Math.min(...xs).toFixed(2)}-${Math.max(...xs).toFixed(2)})`;
console.log(`design: ${statSync(design).size} bytes; ${runs} runs each; native: ${span(natives.default)} s, ` +
  `with --jobs 1: ${span(natives.oneJob)} s`);
const first = builds[0];
const ratios = (xs, base) => xs.map((x, i) => x / base[i]);
console.log(`| build | worker, s | vs ${first.name} | Node, s | vs ${first.name} | .wasm bytes |`);
console.log('|---|---|---|---|---|---|');
for (const build of builds) {
  const wasm = readFileSync(join(build.folder, 'convertmorv.wasm')).length;
  console.log(`| ${build.name} | ${span(build.browser)} | ${span(ratios(build.browser, first.browser))} | ` +
    `${span(build.node)} | ${span(ratios(build.node, first.node))} | ${wasm} |`);
}
