// What the tests of the page in Chromium share, served (web/test/browser.test.mjs) or opened from
// disk as one file (web/test/single-file.test.mjs): the browser, a conversion in the page with what
// it then shows, the files it saves, and the native run's output as the page should show it.
//   CHROMIUM=/path/to/chromium     the browser (default: chromium, chromium-browser or google-chrome on PATH)
import {createHash} from 'node:crypto';
import {accessSync, constants, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join} from 'node:path';

import puppeteer from 'puppeteer-core';

import {runNative as runNativeIn} from './common.mjs';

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
// The tests' skip option: a reason when there is no browser.
export const skip = chromium ? false : 'no chromium on PATH (set CHROMIUM)';

// Chromium headless with an empty profile of its own; close() ends it and removes the profile.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'convertmorv-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  // Chromium will not start as root with its sandbox; everyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: false, args, defaultViewport: null});
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Picks the folder's two files on the page, converts, and gives what the page then shows, with the
// SHA-256 of every offered file read back through its download link.
export async function convertInPage(page, folder, timeout = 30000) {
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

// The page's downloads go to the folder, emptied first; arrived(name) waits for a file there and
// gives its bytes.
export async function keepDownloads(page, folder) {
  rmSync(folder, {recursive: true, force: true});
  mkdirSync(folder, {recursive: true});
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
  return async (name) => {
    for (let waited = 0; !existsSync(join(folder, name)) && waited < 20000; waited += 100) {
      await new Promise((ok) => setTimeout(ok, 100));
    }
    return readFileSync(join(folder, name));
  };
}

export const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The page runs the converter in the design's folder under the design's own name, as a user does
// in that folder: the native run it is compared with does the same.
export const runNative = (folder, options = []) => runNativeIn(folder, ['--no-pause', ...options, 'design.json']);

// The file list the page should show for these files.
export function describeFiles(files) {
  return [...files].map(([name, bytes]) => ({
    name, size: name === 'JReaderErrors.txt' && bytes.length === 0 ? '(no reports)' :
      `${bytes.length.toLocaleString('en-US')} bytes`, download: name, length: bytes.length, sha256: sha256(bytes),
  }));
}

// The console pane leaves out the prompts, which wait for nothing in the page.
export const withoutPrompts = (text) => text.replaceAll('Press Enter -->', '');

// A native run's output as the program printed it: standard output and error in the order written.
export const asPrinted = (native, encoding = 'utf8') => native.printed.toString(encoding);

// The page's own folder for the design, which nothing it shows may name.
export const internalPath = '/design/';

// A stopped native run's message boxes, which the page shows as its alerts: on standard error,
// each line "Error: MESSAGE".
export const messageBoxes = (native) =>
  native.err.toString().split('\n').filter((line) => line.startsWith('Error: ')).map((line) => line.slice(7));
