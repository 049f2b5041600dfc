// The WebAssembly build against the native one: every end-to-end case and
// every example runs on both, and standard output, standard error and the
// exit status must be the same bytes. Script cases (NAME.sh) drive the
// native binary through pipes and limits that have no counterpart here.
//
// KESTO_NATIVE: the native binary (default build/release/kesto);
// the module is web/kesto.js with web/kesto.wasm (scripts/web-build.sh).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const KestoRunner = require('../kesto-runner.js');
const Playground = require('../playground-lib.js');

const root = path.resolve(__dirname, '../..');
const native = process.env.KESTO_NATIVE || path.join(root, 'build/release/kesto');
const webDir = path.resolve(__dirname, '..');

function filesUnder(dir, suffix) {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(full, suffix));
    else if (entry.name.endsWith(suffix)) found.push(full);
  }
  return found.sort();
}

// NAME.args holds one argument per line, as bash's mapfile reads it.
function readArguments(file) {
  if (!fs.existsSync(file)) return [];
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// Beside the suite: the usage banner, and sizes past the 64 KiB buffers of
// standard input and output and past one limb of 32-bit size_t arithmetic.
function moduleCases() {
  const catProgram = fs.readFileSync(path.join(root, 'examples/cat.drk'));
  const longLine = 'ab\u00e9\u20ac\u{1d11e} '.repeat(20000);
  return [
    { name: 'module/usage_banner', args: ['-x'], input: Buffer.from('72!$') },
    { name: 'module/usage_banner_after_letters', args: ['-e', '-sq'], input: Buffer.from('72!$') },
    { name: 'module/long_output', args: [], input: Buffer.from('72!'.repeat(70000) + '10!$') },
    { name: 'module/long_input_lines', args: [], input: Buffer.concat([catProgram, Buffer.from(`${longLine}\n\r\n${longLine}`)]) },
    { name: 'module/big_fraction_traced', args: ['-esv'],
      input: Buffer.from(`${'123456789'.repeat(300)}/${'987654321'.repeat(200)}*>*<!$`) },
  ];
}

function cases() {
  const list = filesUnder(path.join(root, 'tests/e2e'), '.in').map((file) => ({
    name: path.relative(path.join(root, 'tests'), file).replace(/\.in$/, ''),
    args: readArguments(file.replace(/\.in$/, '.args')),
    input: fs.readFileSync(file),
  }));
  for (const program of filesUnder(path.join(root, 'examples'), '.drk')) {
    const inputFile = program.replace(/\.drk$/, '.input');
    const parts = [fs.readFileSync(program)];
    if (fs.existsSync(inputFile)) parts.push(fs.readFileSync(inputFile));
    list.push({ name: 'examples/' + path.basename(program, '.drk'), args: [], input: Buffer.concat(parts) });
  }
  return list.concat(moduleCases());
}

// Returns null when the output passes maxBuffer; the run is then ended.
function runNative(testCase, maxBuffer = 1 << 30) {
  const result = spawnSync(native, testCase.args, { input: testCase.input, maxBuffer, timeout: 120000 });
  if (result.error && result.error.code === 'ENOBUFS') return null;
  // A run that ends without reading all of its input (the usage banner)
  // closes the pipe under the writer; its output and status still stand.
  if (result.error && !(result.error.code === 'EPIPE' && result.status !== null)) throw result.error;
  return { stdout: result.stdout, stderr: result.stderr, status: result.status };
}

async function runWasm(wasmModule, testCase) {
  const streams = { [KestoRunner.STDOUT]: [], [KestoRunner.STDERR]: [], [KestoRunner.ERROR_POSITION]: [] };
  const status = await KestoRunner.run(createKesto, wasmModule, { mode: 'run', args: testCase.args, input: testCase.input },
    (stream, bytes) => { if (streams[stream]) streams[stream].push(Buffer.from(bytes)); });
  const errorPosition = streams[KestoRunner.ERROR_POSITION].map(String);
  return {
    stdout: Buffer.concat(streams[KestoRunner.STDOUT]),
    stderr: Buffer.concat(streams[KestoRunner.STDERR]),
    status,
    errorPosition: errorPosition.length ? Number(errorPosition[0]) : null,
  };
}

// The step view's run: standard output cut into steps where the module
// marks their starts.
async function runSteps(wasmModule, input, maxSteps) {
  const steps = [];
  const positions = [];
  const stderr = [];
  let errorPosition = null;
  const status = await KestoRunner.run(createKesto, wasmModule, { mode: 'steps', input, maxSteps }, (stream, bytes) => {
    if (stream === KestoRunner.HAND_OVER) return;
    if (stream === KestoRunner.ERROR_POSITION) errorPosition = Number(Buffer.from(bytes).toString());
    else if (stream === KestoRunner.STEP_START) steps.push([]);
    else if (stream === KestoRunner.STDERR) stderr.push(Buffer.from(bytes));
    else if (steps.length === 0) throw new Error('output before the first step');
    else if (stream === KestoRunner.STEP_POSITION) positions[steps.length - 1] = Number(Buffer.from(bytes).toString());
    else steps[steps.length - 1].push(Buffer.from(bytes));
  });
  return { steps: steps.map((chunks) => Buffer.concat(chunks)), positions, stderr: Buffer.concat(stderr), status, errorPosition };
}

const createKesto = require(path.join(webDir, 'kesto.js'));

test('the module is built', () => {
  assert.ok(fs.existsSync(path.join(webDir, 'kesto.wasm')), 'run scripts/web-build.sh first');
  assert.ok(fs.existsSync(native), `no native binary at ${native}`);
});

test('WebAssembly and native runs agree', async (t) => {
  const wasmModule = await WebAssembly.compile(fs.readFileSync(path.join(webDir, 'kesto.wasm')));
  const list = cases();
  assert.ok(list.length > 0, 'no end-to-end cases found');
  for (const testCase of list) {
    await t.test(testCase.name, async () => {
      const expected = runNative(testCase);
      const actual = await runWasm(wasmModule, testCase);
      assert.equal(actual.status, expected.status, 'exit status');
      assert.equal(actual.stderr.toString('latin1'), expected.stderr.toString('latin1'), 'standard error');
      assert.ok(actual.stdout.equals(expected.stdout),
        `standard output differs:\n  native: ${JSON.stringify(expected.stdout.toString())}\n  wasm:   ${JSON.stringify(actual.stdout.toString())}`);
    });
  }
});

// The step view runs one element at a time with every trace on; put
// together, its steps must be what "kesto -sev" prints, and each step must
// read back as stacks, element and output. Runs whose traces pass the page's
// cap for the step view are left out.
const STEP_VIEW_OUTPUT_LIMIT = 16 << 20;

test('the step view splits the output of kesto -sev into steps', async (t) => {
  const wasmModule = await WebAssembly.compile(fs.readFileSync(path.join(webDir, 'kesto.wasm')));
  for (const testCase of cases()) {
    const expected = runNative({ args: ['-sev'], input: testCase.input }, STEP_VIEW_OUTPUT_LIMIT);
    const skip = expected === null && 'more traces than the step view takes';
    await t.test(testCase.name, { skip }, async () => {
      const actual = await runSteps(wasmModule, testCase.input, 1e6);
      assert.equal(actual.status, expected.status, 'exit status');
      assert.equal(actual.stderr.toString(), expected.stderr.toString(), 'standard error');
      assert.ok(Buffer.concat(actual.steps).equals(expected.stdout), 'the steps joined differ from the traced output');
      for (const [index, step] of actual.steps.entries()) {
        assert.notEqual(Playground.parseStep(step.toString()), null, `step ${index + 1} does not read back`);
      }
    });
  }
});

test('the step view ends a program that goes on past its step limit', async () => {
  const wasmModule = await WebAssembly.compile(fs.readFileSync(path.join(webDir, 'kesto.wasm')));
  const run = await runSteps(wasmModule, Buffer.from('72![*!]*!$'), 50);
  assert.equal(run.status, KestoRunner.STEP_LIMIT_REACHED);
  assert.equal(run.steps.length, 50);
  assert.deepEqual(Playground.parseStep(run.steps[1].toString()),
    { main: [' 72/1', '{Lib3Lib2Lib1Lib0}', '{Lib5Lib4}', '{Lib7Lib6}'], aux: [], element: '!', output: 'H' });
});

test('the output limit ends a run and keeps the output up to it', async () => {
  const wasmModule = await WebAssembly.compile(fs.readFileSync(path.join(webDir, 'kesto.wasm')));
  const stdout = [];
  const status = await KestoRunner.run(createKesto, wasmModule,
    { mode: 'run', args: [], input: Buffer.from('[72!*!]*!$'), outputLimit: 100000 },
    (stream, bytes) => stdout.push(Buffer.from(bytes)));
  assert.equal(status, KestoRunner.OUTPUT_LIMIT_REACHED);
  assert.equal(Buffer.concat(stdout).toString(), 'H'.repeat(100000));
});

// Where elements start in the program text: each step's element, and the
// element that raised the error, in the step view and in a plain run alike.
test('steps and errors point at their element in the program text', async (t) => {
  const wasmModule = await WebAssembly.compile(fs.readFileSync(path.join(webDir, 'kesto.wasm')));
  await t.test('each step', async () => {
    // A comment and a line feed before the elements: offsets count bytes
    // of the text as given, not of the line the program is read into.
    const program = 'x\n 1 -2/3>[72!]!';
    const run = await runSteps(wasmModule, Buffer.from(program + '$'), 100);
    assert.equal(run.status, 0);
    const elements = run.positions.map((position) => Buffer.from(program).subarray(position).toString()[0]);
    assert.deepEqual(elements, ['1', '-', '>', '[', '!', '7', '!']);
    assert.equal(run.errorPosition, null);
  });
  // program, where its failing element starts
  const failing = [
    ['72!10! 1 2 [@ @ @ @ @ @]!', 22],
    ['72! 1114112!', 11],
    // the failing element ends its procedure, whose frame is gone by then
    ['[1114112!]!', 8],
  ];
  for (const [program, at] of failing) {
    await t.test(program, async () => {
      const steps = await runSteps(wasmModule, Buffer.from(program + '$'), 100);
      const plain = await runWasm(wasmModule, { args: [], input: Buffer.from(program + '$') });
      assert.equal(steps.status, 1);
      assert.equal(steps.errorPosition, at);
      assert.equal(steps.positions[steps.positions.length - 1], at);
      assert.equal(plain.status, 1);
      assert.equal(plain.errorPosition, at);
    });
  }
  await t.test('a plain run failing after many slices', async () => {
    // 20,000 pushes, then a loop that drops one item a round until main is
    // empty: the "@" at 40002 fails some 100,000 steps in.
    const program = '1 '.repeat(20000) + '[>@<*!]*!';
    const plain = await runWasm(wasmModule, { args: [], input: Buffer.from(program + '$') });
    assert.equal(plain.status, 1);
    assert.equal(plain.errorPosition, 40002);
  });
});

test('a run hands its output over while it goes on', async () => {
  const wasmModule = await WebAssembly.compile(fs.readFileSync(path.join(webDir, 'kesto.wasm')));
  // An endless loop after some output: the test ends the run by throwing
  // out of the callback once the output and a hand-over have come.
  const seen = [];
  const ended = new Error('seen enough');
  await assert.rejects(KestoRunner.run(createKesto, wasmModule, { mode: 'run', args: [], input: Buffer.from('72!10![*!]*!$') },
    (stream, bytes) => {
      seen.push([stream, Buffer.from(bytes).toString()]);
      if (stream === KestoRunner.HAND_OVER) throw ended;
    }), (error) => error === ended);
  assert.deepEqual(seen, [[KestoRunner.STDOUT, 'H\n'], [KestoRunner.HAND_OVER, '']]);
});

// The page finds parse errors on its own, to mark them; it must reject
// exactly the programs the parser rejects.
test('the page rejects the program texts the parser rejects', async () => {
  const wasmModule = await WebAssembly.compile(fs.readFileSync(path.join(webDir, 'kesto.wasm')));
  const programs = ['0', '00', '000', '-00', '-007', '05/3', '5/03', '5/003', '1/0', '1/00', '5/', '-', '-/3', '-0/3',
    '100/100', '1 2/3 ]', '[ [ ]', '[x] y', '1 # 2', '1-2', '12-/4', '\u00fc'];
  for (const program of programs) {
    const run = await runWasm(wasmModule, { args: [], input: Buffer.from(program + '$') });
    assert.equal(Playground.parseProblem(program) === null, run.status === 0, JSON.stringify(program) + ': ' + run.stderr);
  }
});
