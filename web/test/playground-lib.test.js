// Share links, the reading of a step's traces, positions in the program text
// and the text-to-literal helper, without a browser.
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

test('an element found by its byte offset, to the end of its text', () => {
  // Offsets count UTF-8 bytes; indexes count UTF-16 units.
  const text = '\u00fc\ud83d\ude00 12/34 [1 [2]] -5!';
  const index = (byteOffset) => Playground.indexOfByteOffset(text, byteOffset);
  assert.deepEqual([0, 2, 6, 7].map(index), [0, 1, 3, 4]);
  const element = (start) => text.slice(start, Playground.elementEnd(text, start));
  assert.deepEqual([4, 10, 13, 18, 20].map(element), ['12/34', '[1 [2]]', '[2]', '-5', '!']);
  // A bracket left open runs to nothing further.
  assert.equal(Playground.elementEnd('[1 $ ]', 0), 1);
});

test('the first place the parser rejects', () => {
  const cases = [
    // program, the rejected text, or null
    ['1 2/3 [x] ! $ ] # [', null],
    ['1 ] [', ']'],
    ['[ [ ] 3', '['],
    ['1 # ]', '#'],
    ['-0/3 0 00 -05 5/03 100/100', null],
    ['1 -007', '-007'],
    ['1 5/0034', '5/0034'],
    ['1 -/3', '-/3'],
    ['1 - 2', '-'],
    ['1 5/ 2', '5/'],
    ['1 2/000 ]', '2/000'],
    ['a \ud83d\ude00', '\ud83d\ude00'],
  ];
  for (const [program, rejected] of cases) {
    const problem = Playground.parseProblem(program);
    assert.equal(problem && program.slice(problem.from, problem.to), rejected, program);
  }
  assert.deepEqual(Playground.parseProblem('[ [ ]'), { from: 0, to: 1 });
});

test('a text becomes the literal of its continued fraction', () => {
  const cases = [
    ['H', '72'],
    ['Hi', '7561/105'],
    ['\u00fc\ud83d\ude00', String(252 * 128512 + 1) + '/128512'],
    ['\u0001', '1'],
    ['\u0001A', '66/65'],
  ];
  for (const [text, literal] of cases) assert.equal(Playground.textToLiteral(text), literal, JSON.stringify(text));
  // Far beyond the range of a double.
  assert.match(Playground.textToLiteral('z'.repeat(200)), /^[0-9]{390,}\/[0-9]{390,}$/);
  for (const text of ['', 'a\u0000', 'A\u0001', '\ud83d']) assert.throws(() => Playground.textToLiteral(text), JSON.stringify(text));
});

test('a stack entry with the character of its code point', () => {
  const cases = [
    [' 72/1', '72', 'H'],
    [' 128512/1', '128512', '\ud83d\ude00'],
    [' 10/1', '10', null],
    [' 55296/1', '55296', null],
    [' 1114112/1', '1114112', null],
    [' -72/1', '-72', null],
    [' 1/2', '1/2', null],
    ['{Lib7Lib6}', '{Lib7Lib6}', null],
  ];
  for (const [entry, text, character] of cases) assert.deepEqual(Playground.describeEntry(entry), { text, character }, entry);
});

test('error texts name the invisible characters they hold', () => {
  const cases = [
    ["Error: Illegal character '\ufeff'\n", "Error: Illegal character '<U+FEFF BYTE ORDER MARK>'\n"],
    ['a\u00a0b', 'a<U+00A0 NO-BREAK SPACE>b'],
    ['\u200b\u200d\u202e', '<U+200B ZERO WIDTH SPACE><U+200D ZERO WIDTH JOINER><U+202E RIGHT-TO-LEFT OVERRIDE>'],
    ['tab\there', 'tab<U+0009 CHARACTER TABULATION>here'],
    ['\u0001\u007f', '<U+0001><U+007F DELETE>'],
    // Unnamed ones by their code point: a tag character, an unassigned one.
    ['\u{e0041}\u{10ffff}', '<U+E0041><U+10FFFF>'],
    // Visible text, spaces and line feeds stay as they are.
    ['Error: Illegal character \'\u00e9\' \u20ac \ud83d\ude00\n', 'Error: Illegal character \'\u00e9\' \u20ac \ud83d\ude00\n'],
  ];
  for (const [text, named] of cases) assert.equal(Playground.nameInvisibleCharacters(text), named, JSON.stringify(text));
});
