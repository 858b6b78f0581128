// A stand-in for the converter's module in the page's worker, for the page's side of --report: its
// help names the option, and a run writes the arguments it was given (args.txt) and an empty
// JReaderErrors.txt into the design folder and, given --report FILE, the records it is served
// beside it (stand-in-records.jsonl) to FILE. It has just the module's surface the worker uses: FS,
// (with chdir, against which relative names are taken),
// hookOutput, callMain and onRuntimeInitialized.
'use strict';

(function () {
  const Module = self.Module;
  const files = new Map();
  const encode = (text) => new TextEncoder().encode(text);
  let write = () => {};
  let cwd = '/';
  const out = (fd, text) => write(fd, encode(text));
  const full = (path) => (path.startsWith('/') ? path : cwd + path);
  Module.FS = {
    mkdir() {},
    chdir(folder) {
      cwd = folder.endsWith('/') ? folder : `${folder}/`;
    },
    writeFile(path, bytes) {
      files.set(path, new Uint8Array(bytes));
    },
    readFile(path) {
      if (!files.has(path)) throw new Error(`no such file: ${path}`);
      return files.get(path).slice();
    },
    readdir(folder) {
      return ['.', '..', ...[...files.keys()].filter((p) => p.startsWith(folder) && !p.slice(folder.length).includes('/'))
        .map((p) => p.slice(folder.length))];
    },
  };
  Module.hookOutput = (w) => {
    write = w;
  };
  Module.callMain = (args) => {
    if (args[0] === '--help') {
      out(1, 'Usage: convertmorv [--no-pause] [--jobs N] [--report FILE] path/to/design.json\n');
      return 0;
    }
    const design = full(args[args.length - 1]);
    const folder = design.slice(0, design.lastIndexOf('/') + 1);
    out(1, 'I am ConvertMORV version 1.0007\nReading MORV file.....\nI am ConvertMORV version 1.0007\nAll Done.  Press Enter -->');
    files.set(`${folder}args.txt`, encode(JSON.stringify(args)));
    files.set(`${folder}JReaderErrors.txt`, encode(''));
    const report = args.indexOf('--report');
    if (report >= 0) {
      const request = new XMLHttpRequest();
      request.open('GET', 'stand-in-records.jsonl', false);
      request.send();
      files.set(full(args[report + 1]), encode(request.responseText));
    }
    return 0;
  };
  setTimeout(() => Module.onRuntimeInitialized(), 0);
})();
