// Share links and the reading of a step's traces, without a browser.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');

const Playground = require('../playground-lib.js');

const none = { s: false, e: false, v: false };

test('share links carry program, input and traces through the fragment', () => {
  const states = [
    { program: '72!105!10!', input: '', options: none },
    { program: '', input: '', options: { s: true, e: true, v: true } },
    // Characters that a fragment or its fields would otherwise take apart,
    // line ends of every kind, and characters beyond the first 65536.
    { program: 'a#b&c=d%20e+f/g?h $ \r\n\t\\', input: 'x=1&y=2#z\n\n', options: { s: false, e: true, v: false } },
    { program: 'Gr\u00fc\u00dfe \ud83d\ude00 \u20ac', input: '\u00e9\ud834\udd1e\r\n', options: { s: true, e: false, v: true } },
  ];
  for (const state of states) {
    const fragment = Playground.shareFragment(state);
    assert.match(fragment, /^#[A-Za-z0-9_\-=&]*$/, 'one token, nothing to escape');
    assert.deepEqual(Playground.readShareFragment(fragment), state);
  }
});

test('fragments without a program or with damaged fields restore nothing', () => {
  for (const hash of ['', '#', '#i=YQ', '#top', '#p=%%%', '#p=_w', '#p=YQ&i=!!!']) {
    assert.equal(Playground.readShareFragment(hash), null, hash);
  }
});

test('the command line and standard input of a run', () => {
  assert.deepEqual(Playground.traceArguments(none), []);
  assert.deepEqual(Playground.traceArguments({ s: true, e: true, v: false }), ['-se']);
  assert.equal(Playground.standardInput('72!', 'abc\n'), '72!$abc\n');
});

test('a step reads back as stacks, element and output', () => {
  const trace = 'Main stack\n    1/1\n   {Lib7Lib6}\nAux stack\nNext element to execute: [ 3/1!]\n';
  assert.deepEqual(Playground.parseStep(trace + 'out\nMain stack\n'),
    { main: [' 1/1', '{Lib7Lib6}'], aux: [], element: '[ 3/1!]', output: 'out\nMain stack\n' });
  assert.deepEqual(Playground.parseStep('Main stack\nAux stack\n   {}\nNext element to execute: \\\n'),
    { main: [], aux: ['{}'], element: '\\', output: '' });
  // Cut short by the output limit.
  for (let end = 0; end < trace.length; end++) {
    assert.equal(Playground.parseStep(trace.slice(0, end)), null, JSON.stringify(trace.slice(0, end)));
  }
});
