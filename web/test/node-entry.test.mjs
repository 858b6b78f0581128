// The Node entry (node build/web/convertmorv.js design.json) is the native converter: the same
// files, console output and exit code on every test design, and the waits for Enter do not block.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {test} from 'node:test';

import {designFolder, difference, outputsOf, runNative, runNodeEntry, scratch, testDesigns} from '../test-helpers/common.mjs';

for (const design of testDesigns) {
  test(`node entry equals the native build on ${design.name}`, () => {
    const nativeDir = designFolder(join(scratch, 'node', design.name, 'native'), design.design, design.artMap);
    const nodeDir = designFolder(join(scratch, 'node', design.name, 'node'), design.design, design.artMap);
    const native = runNative(nativeDir, ['./design.json']);
    const node = runNodeEntry(nodeDir, ['./design.json']);
    assert.equal(node.code, native.code);
    assert.equal(node.out.toString('latin1'), native.out.toString('latin1'));
    assert.equal(node.err.toString('latin1'), native.err.toString('latin1'));
    assert.equal(difference(outputsOf(nativeDir), outputsOf(nodeDir)), '');
  });
}

test('node entry takes the options and the missing-argument stop as the native build does', () => {
  const dir = designFolder(join(scratch, 'node', 'options'), testDesigns[0].design);
  for (const args of [['--version'], ['--help'], [], ['a.json', 'b.json'], ['design.json']]) {
    const native = runNative(dir, args);
    const node = runNodeEntry(dir, args);
    assert.deepEqual(
      {code: node.code, out: node.out.toString(), err: node.err.toString()},
      {code: native.code, out: native.out.toString(), err: native.err.toString()},
      `arguments ${JSON.stringify(args)}`);
  }
});
