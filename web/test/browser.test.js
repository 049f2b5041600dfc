// The playground in a real browser: Debian's Chromium, headless, driven by
// playwright-core against the page served at KESTO_PLAYGROUND_URL
// (scripts/web-test.sh serves web/ and sets it). Without that variable the
// tests are skipped.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const root = path.resolve(__dirname, '../..');
const url = process.env.KESTO_PLAYGROUND_URL;
const native = process.env.KESTO_NATIVE || path.join(root, 'build/release/kesto');
const skip = url ? false : 'KESTO_PLAYGROUND_URL is not set (scripts/web-test.sh serves the page and sets it)';

// Never downloads a browser: the one installed by the system is used.
const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

const ENDLESS_LOOP = '[*!]*!';
const TIMEOUT = 30000;

let browser;

async function openPage(address = url) {
  const page = await browser.newPage();
  page.setDefaultTimeout(TIMEOUT);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  await page.goto(address);
  await page.waitForSelector('body[data-ready=true]');
  page.problems = problems;
  return page;
}

// Waits for the run to end; returns its status text, output and error line.
async function result(page) {
  await page.waitForSelector('#status:not([data-state=running])');
  return page.evaluate(() => ({
    state: document.getElementById('status').dataset.state,
    status: document.getElementById('status').textContent,
    output: document.getElementById('output').textContent,
    error: document.getElementById('error').textContent,
  }));
}

// The program goes in through the page's own entry, which fills the code
// editor as a paste would.
async function setProgram(page, program, input = '') {
  await page.evaluate((text) => window.kestoPlayground.setProgramText(text), program);
  await page.fill('#input', input);
}

const programText = (page) => page.evaluate(() => window.kestoPlayground.programText());

function runNative(args, stdin) {
  const run = spawnSync(native, args, { input: stdin });
  return { stdout: run.stdout.toString('utf8'), stderr: run.stderr.toString('utf8'), status: run.status };
}

test.describe('playground in Chromium', { skip }, () => {
  test.before(async () => {
    const { chromium } = require('playwright-core');
    browser = await chromium.launch({
      executablePath: process.env.KESTO_CHROMIUM || '/usr/bin/chromium',
      args: CHROMIUM_ARGS,
      headless: true,
    });
  });

  test.after(async () => {
    if (browser) await browser.close();
  });

  test('every example from the menu prints its expected output', async () => {
    const page = await openPage();
    const names = await page.$$eval('#examples option', (options) => options.map((option) => option.value).filter(Boolean));
    const onDisk = fs.readdirSync(path.join(root, 'examples')).filter((name) => name.endsWith('.drk')).map((name) => name.slice(0, -4));
    assert.deepEqual(names.sort(), onDisk.sort());
    for (const name of names) {
      await page.selectOption('#examples', name);
      await page.click('#run');
      const run = await result(page);
      const expected = fs.readFileSync(path.join(root, 'examples', name + '.expected'), 'utf8');
      assert.equal(run.output, expected, name);
      assert.equal(run.error, '', name);
      assert.match(run.status, /^exit status 0 /, name);
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('traces and errors appear as the command-line tool prints them', async () => {
    const page = await openPage();
    const program = '72!105![1]! 233!8364! 3/6 *>*\\1114112!';
    await setProgram(page, program, 'input line');
    await page.check('#opt-s');
    await page.check('#opt-e');
    assert.equal(await page.textContent('#command-line'), 'kesto -se');
    await page.click('#run');
    const run = await result(page);
    const expected = runNative(['-se'], program + '$input line');
    assert.equal(expected.status, 1, 'the program is meant to end with an error');
    assert.equal(run.output, expected.stdout);
    assert.equal(run.error, expected.stderr);
    assert.match(run.status, /^exit status 1 /);
    await page.close();
  });

  test('Stop ends an endless loop and the page goes on working', async () => {
    const page = await openPage();
    // The line printed before the loop is the mark that the run is under way.
    await setProgram(page, '72!10!' + ENDLESS_LOOP);
    await page.click('#run');
    await page.waitForFunction(() => document.getElementById('output').textContent === 'H\n');
    assert.equal(await page.getAttribute('#status', 'data-state'), 'running');
    await page.click('#stop');
    const stopped = await result(page);
    assert.equal(stopped.state, 'stopped');
    assert.match(stopped.status, /^stopped/);
    // The page answers at once, and the next run gets a working interpreter.
    assert.equal(await page.evaluate(() => 6 * 7), 42);
    await setProgram(page, '72!105!10!');
    await page.click('#run');
    const next = await result(page);
    assert.equal(next.output, 'Hi\n');
    assert.match(next.status, /^exit status 0 /);
    await page.close();
  });

  test('the time limit ends an endless loop and keeps what it wrote first', async () => {
    const page = await openPage();
    await setProgram(page, '72!10!' + ENDLESS_LOOP);
    await page.selectOption('#time-limit', '5');
    await page.click('#run');
    const run = await result(page);
    assert.equal(run.state, 'stopped');
    assert.match(run.status, /time limit of 5 s/);
    assert.equal(run.output, 'H\n');
    await page.close();
  });

  test('output shows while the program runs and stays after Stop', async () => {
    const page = await openPage();
    await setProgram(page, '72!10!' + ENDLESS_LOOP);
    await page.click('#run');
    await page.waitForFunction(() => document.getElementById('output').textContent === 'H\n');
    assert.equal(await page.getAttribute('#status', 'data-state'), 'running');
    await page.click('#stop');
    const stopped = await result(page);
    assert.equal(stopped.state, 'stopped');
    assert.equal(stopped.output, 'H\n');
    await page.close();
  });

  test('endless output stops at the output limit', async () => {
    const page = await openPage();
    await setProgram(page, '[72!*!]*!');
    await page.click('#run');
    const run = await result(page);
    assert.equal(run.state, 'limited');
    assert.match(run.status, /output limit/);
    assert.equal(run.output.length, 4 << 20);
    assert.ok(/^H+$/.test(run.output));
    await page.close();
  });

  test('a share link restores program, input and traces', async () => {
    const page = await openPage();
    const program = 'Gr\u00fc\u00dfe \ud83d\ude00 & [1 2]\n72!$ not the input box';
    await setProgram(page, program, 'first line\nsecond \u20ac line');
    await page.check('#opt-e');
    await page.click('#share');
    const link = await page.inputValue('#share-link');
    assert.ok(link.startsWith(url.replace(/#.*$/, '') + '#'), link);
    await page.close();

    const shared = await openPage(link);
    assert.equal(await programText(shared), program);
    assert.equal(await shared.inputValue('#input'), 'first line\nsecond \u20ac line');
    assert.equal(await shared.isChecked('#opt-e'), true);
    assert.equal(await shared.isChecked('#opt-s'), false);
    await shared.close();
  });

  test('the step view pages through stacks and elements', async () => {
    const page = await openPage();
    await setProgram(page, '1 2>[3!]!');
    await page.click('#steps');
    const run = await result(page);
    assert.match(run.status, /^exit status 0 /);
    assert.equal(run.output, '\u0003');
    await page.waitForSelector('#step-view:not([hidden])');
    const view = () => page.evaluate(() => ({
      counter: document.getElementById('step-counter').textContent,
      main: [...document.querySelectorAll('#step-main li')].map((item) => item.textContent),
      aux: [...document.querySelectorAll('#step-aux li')].map((item) => item.textContent),
      element: document.getElementById('step-element').textContent,
      output: document.getElementById('step-output').textContent,
    }));
    const first = await view();
    assert.equal(first.counter, 'step 1 of 7');
    assert.deepEqual(first.main, ['{Lib3Lib2Lib1Lib0}', '{Lib5Lib4}', '{Lib7Lib6}']);
    assert.deepEqual(first.aux, ['empty']);
    assert.equal(first.element, ' 1/1');
    await page.click('#step-next');
    await page.click('#step-next');
    await page.click('#step-next');
    const fourth = await view();
    assert.equal(fourth.counter, 'step 4 of 7');
    assert.deepEqual(fourth.main.slice(0, 2), [' 1/1', '{Lib3Lib2Lib1Lib0}']);
    assert.deepEqual(fourth.aux, [' 2/1']);
    assert.equal(fourth.element, '[ 3/1!]');
    await page.click('#step-last');
    const last = await view();
    assert.equal(last.counter, 'step 7 of 7');
    assert.equal(last.element, '!');
    assert.equal(last.output, '\u0003');
    await page.close();
  });

  // The spans of the editor's first line: [text, highlighting class].
  const tokens = (page) => page.$$eval('#program-editor .cm-line', (lines) => lines.flatMap((line) =>
    [...line.querySelectorAll('span')].map((span) => [span.textContent, span.className])));

  test('the editor highlights the program as the parser reads it', async () => {
    const page = await openPage();
    await setProgram(page, '12/34 -5 -/7 ![x]<>*&@\\ ~$ 1 [ !');
    assert.deepEqual(await tokens(page), [
      ['12/34', 'tok-number'], [' ', 'tok-comment'], ['-5', 'tok-number'], [' ', 'tok-comment'],
      ['-/7', 'tok-number'], [' ', 'tok-comment'], ['!', 'tok-operator'], ['[', 'tok-punctuation'],
      ['x', 'tok-comment'], [']', 'tok-punctuation'],
      ['<>*&@\\', 'tok-operator'],
      [' ', 'tok-comment'], ['~', 'tok-invalid'],
      // the program ends at the "$"; the rest is the program's input
      ['$', 'tok-meta'], [' 1 [ !', 'tok-string'],
    ]);
    // A line after the "$" is input too.
    await setProgram(page, '1!$\n2!');
    assert.deepEqual(await tokens(page), [['1', 'tok-number'], ['!', 'tok-operator'], ['$', 'tok-meta'], ['2!', 'tok-string']]);
    await page.close();
  });

  test('the editor pairs the program\'s brackets', async () => {
    const page = await openPage();
    const program = '[1 [2] 3] ] [ $ ]';
    await setProgram(page, program);
    const bracketsAt = async (index) => {
      await page.click('#program-editor .cm-content');
      await page.keyboard.press('Control+Home');
      for (let i = 0; i < index; i++) await page.keyboard.press('ArrowRight');
      return page.evaluate(() => ({
        matching: [...document.querySelectorAll('#program-editor .cm-matchingBracket')].length,
        nonmatching: [...document.querySelectorAll('#program-editor .cm-nonmatchingBracket')].length,
      }));
    };
    // cursor before: the outer "[", the inner "[", the lone "]", and the
    // "[" left open, which the "]" in the input after the "$" does not close
    assert.deepEqual(await bracketsAt(0), { matching: 2, nonmatching: 0 });
    assert.deepEqual(await bracketsAt(3), { matching: 2, nonmatching: 0 });
    assert.deepEqual(await bracketsAt(10), { matching: 0, nonmatching: 1 });
    assert.deepEqual(await bracketsAt(12), { matching: 0, nonmatching: 1 });
    await page.close();
  });

  test('an error is marked where it arose in the program text', async () => {
    const page = await openPage();
    const cases = [
      // program, the marked text, where the page says it is
      ['72!10!\n1 2 [@ @ @\n@ @ @]!', '@', 'line 3, column 5'],
      ['[1114112!]!', '!', 'line 1, column 9'],
      ['1 [2 [3]', '[', 'line 1, column 3'],
      ['1 2]', ']', 'line 1, column 4'],
      ['1 # 2', '#', 'line 1, column 3'],
      ['1\n 2/0', '2/0', 'line 2, column 2'],
    ];
    for (const [program, marked, place] of cases) {
      await setProgram(page, program);
      await page.click('#run');
      const run = await result(page);
      assert.match(run.status, /^exit status 1 /, program);
      assert.deepEqual(await page.$$eval('.cm-kesto-error', (marks) => marks.map((mark) => mark.textContent)), [marked], program);
      assert.ok((await page.textContent('#error-place')).startsWith('at ' + place + ':'), program);
    }
    // The step view of a program the parser rejects has no step to mark.
    await setProgram(page, '1 [2 [3]');
    await page.click('#steps');
    await result(page);
    assert.deepEqual(await page.$$eval('.cm-kesto-error', (marks) => marks.map((mark) => mark.textContent)), ['[']);
    await setProgram(page, '1 # 2');
    await page.click('#run');
    await result(page);
    // An edit leaves the mark with its element; the next run clears it.
    await page.click('#program-editor .cm-content');
    await page.keyboard.press('Control+Home');
    await page.keyboard.type('  ');
    assert.equal(await page.textContent('.cm-kesto-error'), '#');
    await setProgram(page, '1 2');
    await page.click('#run');
    await result(page);
    assert.equal(await page.$('.cm-kesto-error'), null);
    assert.equal(await page.textContent('#error-place'), '');
    await page.close();
  });

  test('stepping marks each element, steps back, and shows characters on the stacks', async () => {
    const page = await openPage();
    await setProgram(page, '72 [-1/2\n*]!  1114112!');
    await page.click('#steps');
    const run = await result(page);
    assert.match(run.status, /^exit status 1 /);
    const view = () => page.evaluate(() => ({
      counter: document.getElementById('step-counter').textContent,
      main: [...document.querySelectorAll('#step-main li')].slice(0, 2).map((item) => item.textContent),
      current: [...document.querySelectorAll('.cm-kesto-current')].map((mark) => mark.textContent),
      error: [...document.querySelectorAll('.cm-kesto-error')].map((mark) => mark.textContent),
    }));
    const expected = [
      { counter: 'step 1 of 7', main: ['{Lib3Lib2Lib1Lib0}', '{Lib5Lib4}'], current: ['72'], error: [] },
      { counter: 'step 2 of 7', main: [' 72/1 H', '{Lib3Lib2Lib1Lib0}'], current: ['[-1/2', '*]'], error: [] },
      { counter: 'step 3 of 7', main: ['[ -1/2*]', ' 72/1 H'], current: ['!'], error: [] },
      { counter: 'step 4 of 7', main: [' 72/1 H', '{Lib3Lib2Lib1Lib0}'], current: ['-1/2'], error: [] },
      { counter: 'step 5 of 7', main: [' -1/2', ' 72/1 H'], current: ['*'], error: [] },
      { counter: 'step 6 of 7', main: [' -1/2', ' -1/2'], current: ['1114112'], error: [] },
      { counter: 'step 7 of 7', main: [' 1114112/1', ' -1/2'], current: [], error: ['!'] },
    ];
    // After an error the view opens at the step that failed.
    assert.deepEqual(await view(), expected[6]);
    await page.click('#step-first');
    assert.deepEqual(await view(), expected[0]);
    for (let step = 2; step <= 7; step++) {
      await page.click('#step-next');
      assert.deepEqual(await view(), expected[step - 1], 'forward to ' + step);
    }
    // Back again, with the button and the arrow key.
    await page.click('#step-prev');
    assert.deepEqual(await view(), expected[5]);
    await page.focus('#step-first');
    await page.keyboard.press('ArrowLeft');
    assert.deepEqual(await view(), expected[4]);
    await page.click('#step-first');
    assert.deepEqual(await view(), expected[0]);
    await page.close();
  });

  test('the step view keeps the last steps, the failing one among them', async () => {
    const page = await openPage();
    // A loop that prints its counter and adds 1, until the counter is no
    // character: the last of 12,007 steps fails, after 500 characters.
    await setProgram(page, '1113612 [> *! -1> >*!<\\@<\\@<\\@<\\<! < *!]*!');
    await page.click('#steps');
    const run = await result(page);
    assert.match(run.status, /^exit status 1 /);
    const view = () => page.evaluate(() => ({
      counter: document.getElementById('step-counter').textContent,
      element: document.getElementById('step-element').textContent,
      error: [...document.querySelectorAll('.cm-kesto-error')].map((mark) => mark.textContent),
      output: document.getElementById('step-output').textContent,
    }));
    const last = await view();
    assert.deepEqual({ ...last, output: [...last.output].length },
      { counter: 'step 12,007 of 12,007', element: '!', error: ['!'], output: 500 });
    await page.click('#step-first');
    assert.equal((await view()).counter, 'step 2,008 of 12,007');
    assert.match(await page.textContent('#step-note'), /Only the last 10,000 steps are kept/);
    await page.close();
  });

  test('an error names the invisible character it is about', async () => {
    const page = await openPage();
    await setProgram(page, '72! \ufeff1');
    await page.click('#run');
    const run = await result(page);
    assert.equal(run.error, "Error: Illegal character '<U+FEFF BYTE ORDER MARK>'\n");
    assert.match(await page.textContent('#error-place'), /^at line 1, column 5: <U\+FEFF BYTE ORDER MARK>$/);
    await page.close();
  });

  test('the example menu forgets the example when a share link replaces the program', async () => {
    const page = await openPage();
    await page.selectOption('#examples', 'countdown');
    await page.evaluate(() => { location.hash = '#p=' + btoa('72!').replace(/=+$/, ''); });
    await page.waitForFunction(() => window.kestoPlayground.programText() === '72!');
    assert.equal(await page.inputValue('#examples'), '');
    assert.equal(await page.isHidden('#example-edited'), true);
    await page.close();
  });

  test('the example menu tells when the example was edited', async () => {
    const page = await openPage();
    await page.selectOption('#examples', 'countdown');
    assert.equal(await page.isHidden('#example-edited'), true);
    await page.click('#program-editor .cm-content');
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' x');
    assert.equal(await page.isVisible('#example-edited'), true);
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    assert.equal(await page.isHidden('#example-edited'), true);
    await page.fill('#input', 'other input');
    assert.equal(await page.isVisible('#example-edited'), true);
    await page.close();
  });

  test('the help panel has the language guide and turns a text into its literal', async () => {
    const page = await openPage();
    await page.click('#help summary');
    assert.match(await page.textContent('#guide'), /pops main and invokes it/);
    await setProgram(page, '');
    const text = 'Hi, \u00fc \ud83d\ude00!\n';
    await page.fill('#literal-text', text);
    const literal = await page.textContent('#literal-result');
    assert.match(literal, /^[0-9]+\/[0-9]+!$/);
    await page.click('#literal-insert');
    assert.equal(await programText(page), literal);
    await page.click('#run');
    const run = await result(page);
    assert.equal(run.output, text);
    assert.equal(run.output, runNative([], literal + '$').stdout);
    // A text that no number writes.
    await page.fill('#literal-text', 'A\u0001');
    assert.equal(await page.getAttribute('#literal-result', 'data-state'), 'error');
    await page.close();
  });
});
