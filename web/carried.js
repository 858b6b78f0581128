// How the page starts its workers and hands the converter its WebAssembly.
//
// Served, the files lie beside the page: a worker starts from worker.js or levels-worker.js, which
// load results.js and convertmorv.js, and the converter's module fetches convertmorv.wasm itself.
// The page made one file (convertmorv.html, for opening from disk) has nothing beside it, and a page
// opened from disk may neither fetch a file nor start a worker from one. That page carries every
// file: each script's text in a <script data-file="NAME"> (the page's own scripts run; the workers'
// are of type text/plain), and the WebAssembly gzipped, in base64, in
// <script data-file="convertmorv.wasm">. A worker then starts from a Blob of its text, preceded by a
// loader that runs the scripts it imports from their carried texts (self.morvImportScript), and the
// WebAssembly's bytes come with the worker's message, as its wasm member.
'use strict';

(function () {
  const carried = (name) => document.querySelector(`script[data-file="${name}"]`);
  const isCarried = carried('worker.js') !== null;
  // The scripts each worker imports.
  const imports = {'worker.js': ['results.js', 'convertmorv.js'], 'levels-worker.js': ['results.js']};
  const urls = new Map();
  let wasm = null;

  // Runs in the worker, ahead of its text. An indirect eval runs a script at the worker's global
  // scope, as importScripts would; the sourceURL names it in stack traces.
  function loader(scripts) {
    self.morvImportScript = (...names) => {
      for (const name of names) (0, eval)(`${scripts[name]}\n//# sourceURL=${name}`);
    };
  }

  function startWorker(name) {
    if (!isCarried) return new Worker(name);
    if (!urls.has(name)) {
      const scripts = Object.fromEntries(imports[name].map((script) => [script, carried(script).textContent]));
      // The worker's own 'use strict' no longer comes first: the line in front keeps it strict.
      const text = `'use strict';\n(${loader})(${JSON.stringify(scripts)});\n${carried(name).textContent}`;
      urls.set(name, URL.createObjectURL(new Blob([text], {type: 'text/javascript'})));
    }
    return new Worker(urls.get(name));
  }

  // The WebAssembly's bytes for a worker's message (each message takes a copy): undefined when
  // served; unpacked once.
  function wasmBytes() {
    if (!isCarried) return undefined;
    if (!wasm) {
      const text = atob(carried('convertmorv.wasm').textContent.trim());
      const packed = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
      wasm = fflate.gunzipSync(packed);
    }
    return wasm;
  }

  self.morvCarried = {startWorker, wasmBytes, isCarried};
})();
