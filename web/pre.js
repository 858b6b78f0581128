// Runs before the converter's module starts, in every host of it.
//
// Standard input is empty, so the waits for Enter return at once. Module.hookOutput(write) hands
// every write to standard output (fd 1) and standard error (fd 2) to write(fd, bytes) as it comes,
// a whole block at a time (bytes is a view of the module's memory: copy what you keep). In the
// page's worker the host sets Module up itself and calls callMain. Run from Node
// (`node convertmorv.js design.json`), the module is a console program: the host's folders appear
// under their own paths, the working folder is the shell's, standard output and error get the
// converter's bytes unchanged, and the exit code is the converter's.
Module['stdin'] = function () {
  return null;
};

Module['hookOutput'] = function (write) {
  [1, 2].forEach(function (fd) {
    var stream = Module['FS'].getStream(fd);
    stream.stream_ops = Object.assign({}, stream.stream_ops, {
      write: function (stream, buffer, offset, length) {
        if (length > 0) write(fd, buffer.subarray(offset, offset + length));
        return length;
      },
    });
  });
};

if (typeof process === 'object' && process.versions && process.versions.node &&
    typeof importScripts !== 'function' && !Module['onRuntimeInitialized']) {
  (function () {
    var fs = require('fs');
    // Node 20's fetch takes no file names: hand the module its code directly.
    Module['wasmBinary'] = fs.readFileSync(require('path').join(__dirname, 'convertmorv.wasm'));
    // Standard output is kept in large blocks and written out before anything on standard error,
    // so the two streams interleave as the converter wrote them.
    var pending = [];
    var pendingBytes = 0;
    function writeAll(fd, bytes) {
      for (var done = 0; done < bytes.length;) {
        try {
          done += fs.writeSync(fd, bytes, done, bytes.length - done);
        } catch (e) {
          if (e.code !== 'EAGAIN') throw e;
        }
      }
    }
    function flushOut() {
      if (pendingBytes === 0) return;
      writeAll(1, Buffer.concat(pending));
      pending = [];
      pendingBytes = 0;
    }
    Module['onRuntimeInitialized'] = function () {
      var FS = Module['FS'];
      Module['hookOutput'](function (fd, bytes) {
        if (fd === 1) {
          pending.push(Buffer.from(bytes));
          pendingBytes += bytes.length;
          if (pendingBytes >= 1 << 20) flushOut();
        } else {
          flushOut();
          writeAll(2, bytes);
        }
      });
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
      flushOut();
      process.exitCode = code;
    };
  })();
}
