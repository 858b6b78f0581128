// One conversion, off the page's thread. The page starts a new worker for every run and sends it
// one message: {design: {name, bytes}, artMap: {bytes}, report, wasm}. The worker answers with
//   {type: 'start', lines}           the design's line count, for the progress line
//   {type: 'out' | 'err', text}      console output, in order, a batch at a time
//   {type: 'alert', message}         a message box of the converter
//   {type: 'done', exitCode, seconds, files: [{name, bytes}], console, records, loggedReports}
//                                    console: all of it, as bytes; records: see below;
//                                    loggedReports: the reports in JReaderErrors.txt (null without it)
//   {type: 'failed', message}        the module itself could not run
// The files are what the converter left in the design folder, whether the run completed or stopped.
// The converter runs in the design folder with the design's own file name, as a user runs it in
// the folder that holds the design, so that what it prints names the user's file and no folder of
// the page's.
//
// The records. With report true the converter is run with --report /report/report.jsonl, and
// records is {bytes, records, unreadable} read from that file (results.js), or null when the run
// wrote none; with report false it is null. The page learns whether the converter takes the option
// from a worker started with {probe: true, wasm}, which runs --help and answers
//   {type: 'probe', report}          report: whether the help names --report
//
// wasm: the converter's WebAssembly as bytes, from the page made one file (carried.js), which also
// starts the worker with self.morvImportScript to run the scripts it carries; undefined when the
// page is served, and the module loads convertmorv.wasm and the scripts beside this file.
'use strict';

const importScript = self.morvImportScript || importScripts;
importScript('results.js');

const folder = '/design/';
const reportFolder = '/report/';
const reportFile = reportFolder + 'report.jsonl';

function countLines(bytes) {
  let lines = 1;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] === 10) ++lines;
  }
  return lines;
}

// Console output goes to the page as text in batches: at most one message every 100 ms while the
// converter writes, and always before a switch of stream or an alert, so the page sees everything
// in the order it was written. The whole output is also kept as bytes, both streams as they
// interleaved, for the page's console.txt.
// A design saved on Windows holds Windows-1252 texts, which the converter prints as they are: a
// batch that is not UTF-8 is shown as Windows-1252.
function makeDecoder() {
  let decoder = new TextDecoder('utf-8', {fatal: true});
  return {
    decode(bytes) {
      try {
        return decoder.decode(bytes, {stream: true});
      } catch {
        decoder = new TextDecoder('utf-8', {fatal: true});
        return morvResults.decodeText(bytes).text;
      }
    },
  };
}

function makeConsole() {
  const decoders = {1: makeDecoder(), 2: makeDecoder()};
  const whole = [];
  let stream = 1;
  let pending = [];
  let lastPost = 0;
  function flush() {
    if (pending.length === 0) return;
    const bytes = pending.length === 1 ? pending[0] : concat(pending);
    pending = [];
    lastPost = performance.now();
    const text = decoders[stream].decode(bytes);
    if (text) self.postMessage({type: stream === 1 ? 'out' : 'err', text});
  }
  function write(fd, view) {
    if (fd !== stream) {
      flush();
      stream = fd;
    }
    const bytes = view.slice();
    pending.push(bytes);
    whole.push(bytes);
    if (performance.now() - lastPost > 100) flush();
  }
  return {write, flush, whole: () => concat(whole)};
}

function concat(parts) {
  let length = 0;
  for (const part of parts) length += part.length;
  const all = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

function probe(wasm) {
  const help = [];
  self.Module = {
    wasmBinary: wasm,
    onRuntimeInitialized() {
      self.Module.hookOutput((fd, bytes) => {
        if (fd === 1) help.push(bytes.slice());
      });
      let report = false;
      try {
        self.Module.callMain(['--help']);
        report = morvResults.knowsReportOption(new TextDecoder().decode(concat(help)));
      } catch {
        // a module that cannot even print its help is reported by the run itself
      }
      self.postMessage({type: 'probe', report});
    },
  };
  try {
    importScript('convertmorv.js');
  } catch {
    self.postMessage({type: 'probe', report: false});
  }
}

function readRecords(FS) {
  let bytes;
  try {
    bytes = FS.readFile(reportFile);
  } catch {
    return null;
  }
  const {records, unreadable} = morvResults.readRecords(new TextDecoder().decode(bytes));
  return {bytes, records, unreadable};
}

self.onmessage = (event) => {
  if (event.data.probe) {
    probe(event.data.wasm);
    return;
  }
  const {design, artMap, report, wasm} = event.data;
  const designBytes = new Uint8Array(design.bytes);
  const output = makeConsole();
  self.postMessage({type: 'start', lines: countLines(designBytes)});

  self.Module = {
    wasmBinary: wasm,
    onAlert(message) {
      output.flush();
      self.postMessage({type: 'alert', message});
    },
    onAbort(what) {
      output.flush();
      self.postMessage({type: 'failed', message: String(what)});
    },
    onRuntimeInitialized() {
      const FS = self.Module.FS;
      self.Module.hookOutput(output.write);
      const designName = design.name.replace(/[\\/]/g, '_');
      FS.mkdir(folder);
      FS.writeFile(folder + designName, designBytes);
      FS.writeFile(folder + 'MORVArtMap.txt', new Uint8Array(artMap.bytes));
      FS.chdir(folder);
      const args = ['--no-pause', designName];
      if (report) {
        FS.mkdir(reportFolder);
        args.splice(1, 0, '--report', reportFile);
      }
      const started = performance.now();
      let exitCode;
      try {
        exitCode = self.Module.callMain(args);
      } catch (e) {
        output.flush();
        self.postMessage({type: 'failed', message: String(e)});
        return;
      }
      const seconds = (performance.now() - started) / 1000;
      output.flush();
      const files = [];
      for (const name of FS.readdir(folder).sort()) {
        if (name === '.' || name === '..' || name === designName || name === 'MORVArtMap.txt') continue;
        files.push({name, bytes: FS.readFile(folder + name)});
      }
      const whole = output.whole();
      const records = report ? readRecords(FS) : null;
      // How many reports the log holds, for the page's exit line when there are no records.
      const log = files.find((f) => f.name === 'JReaderErrors.txt');
      const loggedReports = log ? morvResults.countLoggedReports(new TextDecoder().decode(log.bytes)) : null;
      self.postMessage({type: 'done', exitCode, seconds, files, console: whole, records, loggedReports},
        [...files.map((f) => f.bytes.buffer), whole.buffer, ...(records ? [records.bytes.buffer] : [])]);
    },
  };
  try {
    importScript('convertmorv.js');
  } catch (e) {
    self.postMessage({type: 'failed', message: String(e)});
  }
};
