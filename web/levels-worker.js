// Reads one level file at a time into the summary its map is drawn from (results.js), off the
// page's thread: a level of 100 x 100 cells and 10,000 events is some 15 MB of text. The page
// sends {name, bytes} and gets {name, summary, seconds}, or {name, failed} when the file cannot be
// read; the summary's typed arrays come over as they are. In the page made one file, the page
// starts it with self.morvImportScript, which runs results.js from the text it carries (carried.js).
'use strict';

(self.morvImportScript || importScripts)('results.js');

self.onmessage = (event) => {
  const {name, bytes} = event.data;
  const started = performance.now();
  let summary;
  try {
    const {text, encoding} = morvResults.decodeText(bytes);
    summary = morvResults.levelSummary(name, text);
    summary.encoding = encoding;
  } catch (e) {
    self.postMessage({name, failed: String(e)});
    return;
  }
  const seconds = (performance.now() - started) / 1000;
  self.postMessage({name, summary, seconds}, [summary.zone.buffer, summary.sides.buffer, summary.listed.buffer]);
};
