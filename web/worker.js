// One conversion, off the page's thread. The page starts a new worker for every run and sends it
// one message: {design: {name, bytes}, artMap: {bytes}}. The worker answers with
//   {type: 'start', lines}           the design's line count, for the progress line
//   {type: 'out' | 'err', text}      console output, in order, a batch at a time
//   {type: 'alert', message}         a message box of the converter
//   {type: 'done', exitCode, seconds, files: [{name, bytes}]}
//   {type: 'failed', message}        the module itself could not run
// The files are what the converter left in the design folder, whether the run completed or stopped.
'use strict';

const folder = '/design/';

function countLines(bytes) {
  let lines = 1;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] === 10) ++lines;
  }
  return lines;
}

// Console bytes become text in batches: at most one message every 50 ms while the converter writes
// (it prints a progress line every thousand lines of the design), and always before a switch of
// stream or an alert, so the page sees everything in the order it was written.
function makeConsole() {
  const decoders = {out: new TextDecoder(), err: new TextDecoder()};
  let stream = 'out';
  let pending = [];
  let lastPost = 0;
  function flush() {
    if (pending.length === 0) return;
    const text = decoders[stream].decode(Uint8Array.from(pending), {stream: true});
    pending = [];
    lastPost = performance.now();
    if (text) self.postMessage({type: stream, text});
  }
  function put(which, byte) {
    if (which !== stream) {
      flush();
      stream = which;
    }
    pending.push(byte & 255);
    if (byte === 10 && performance.now() - lastPost > 50) flush();
  }
  return {
    out: (byte) => put('out', byte),
    err: (byte) => put('err', byte),
    flush,
  };
}

self.onmessage = (event) => {
  const {design, artMap} = event.data;
  const designBytes = new Uint8Array(design.bytes);
  const console = makeConsole();
  self.postMessage({type: 'start', lines: countLines(designBytes)});

  self.Module = {
    stdout: console.out,
    stderr: console.err,
    onAlert(message) {
      console.flush();
      self.postMessage({type: 'alert', message});
    },
    onAbort(what) {
      console.flush();
      self.postMessage({type: 'failed', message: String(what)});
    },
    onRuntimeInitialized() {
      const FS = self.Module.FS;
      const designName = design.name.replace(/[\\/]/g, '_');
      FS.mkdir(folder);
      FS.writeFile(folder + designName, designBytes);
      FS.writeFile(folder + 'MORVArtMap.txt', new Uint8Array(artMap.bytes));
      const started = performance.now();
      let exitCode;
      try {
        exitCode = self.Module.callMain(['--no-pause', folder + designName]);
      } catch (e) {
        console.flush();
        self.postMessage({type: 'failed', message: String(e)});
        return;
      }
      const seconds = (performance.now() - started) / 1000;
      console.flush();
      const files = [];
      for (const name of FS.readdir(folder).sort()) {
        if (name === '.' || name === '..' || name === designName || name === 'MORVArtMap.txt') continue;
        files.push({name, bytes: FS.readFile(folder + name)});
      }
      self.postMessage({type: 'done', exitCode, seconds, files}, files.map((f) => f.bytes.buffer));
    },
  };
  try {
    importScripts('convertmorv.js');
  } catch (e) {
    self.postMessage({type: 'failed', message: String(e)});
  }
};
