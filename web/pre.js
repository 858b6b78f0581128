// Runs before the converter's module starts, in every host of it.
//
// Standard input is empty, so the waits for Enter return at once. In the page's worker the host
// sets Module up itself (output callbacks, onAlert) and calls callMain. Run from Node
// (`node convertmorv.js design.json`), the module is a console program: the host's folders appear
// under their own paths, the working folder is the shell's, standard output and error get the
// converter's bytes unchanged, and the exit code is the converter's.
Module['stdin'] = function () {
  return null;
};

if (typeof process === 'object' && process.versions && process.versions.node &&
    typeof importScripts !== 'function' && !Module['onRuntimeInitialized']) {
  (function () {
    var fs = require('fs');
    // Node 20's fetch takes no file names: hand the module its code directly.
    Module['wasmBinary'] = fs.readFileSync(require('path').join(__dirname, 'convertmorv.wasm'));
    var streams = {1: [], 2: []};
    function flush(fd) {
      if (streams[fd].length === 0) return;
      fs.writeSync(fd, Buffer.from(streams[fd]));
      streams[fd] = [];
    }
    // Whole lines at a time; the error stream flushes the output before it, as a console does.
    Module['stdout'] = function (byte) {
      streams[1].push(byte);
      if (byte === 10 || streams[1].length >= 65536) flush(1);
    };
    Module['stderr'] = function (byte) {
      flush(1);
      streams[2].push(byte);
      if (byte === 10) flush(2);
    };
    Module['onRuntimeInitialized'] = function () {
      var FS = Module['FS'];
      fs.readdirSync('/').forEach(function (name) {
        if (name === 'dev' || name === 'proc') return;
        try {
          if (!fs.statSync('/' + name).isDirectory()) return;
        } catch (e) {
          return;
        }
        try {
          FS.mkdir('/' + name);
        } catch (e) {
          // already there (/tmp, /home)
        }
        FS.mount(NODEFS, {root: '/' + name}, '/' + name);
      });
      FS.chdir(process.cwd());
      var code = Module['callMain'](process.argv.slice(2));
      flush(1);
      flush(2);
      process.exitCode = code;
    };
  })();
}
