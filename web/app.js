// The playground page: editor, runs in a worker, share links, step view.
'use strict';

(function () {
  const OUTPUT_LIMIT = 4 << 20;
  // The step view runs up to MAX_RUN_STEPS elements and keeps the last
  // STEPS_KEPT of them, in at most STEP_BYTES_KEPT bytes of traces, so that
  // the step that failed is always there.
  const STEP_VIEW_OUTPUT_LIMIT = 256 << 20;
  const MAX_RUN_STEPS = 1000000;
  const STEPS_KEPT = 10000;
  const STEP_BYTES_KEPT = 16 << 20;
  const STACK_ITEMS_SHOWN = 500;
  // Statuses of the module's own (kesto-runner.js).
  const OUTPUT_LIMIT_REACHED = -1;
  const STEP_LIMIT_REACHED = -2;
  const STDOUT = 1;
  const STDERR = 2;
  const STEP_START = 3;
  const STEP_POSITION = 4;
  const ERROR_POSITION = 5;

  const $ = (id) => document.getElementById(id);
  const ui = {
    examples: $('examples'), exampleEdited: $('example-edited'), program: $('program'), errorPlace: $('error-place'), input: $('input'), dollarNote: $('dollar-note'),
    options: { s: $('opt-s'), e: $('opt-e'), v: $('opt-v') },
    run: $('run'), stop: $('stop'), steps: $('steps'), share: $('share'), shareLink: $('share-link'),
    timeLimit: $('time-limit'), commandLine: $('command-line'),
    output: $('output'), error: $('error'), status: $('status'),
    stepView: $('step-view'), stepSlider: $('step-slider'), stepCounter: $('step-counter'), stepNote: $('step-note'),
    stepMain: $('step-main'), stepAux: $('step-aux'), stepElement: $('step-element'), stepOutput: $('step-output'),
  };

  // kesto.wasm is compiled once; every run instantiates it anew in its own
  // worker.
  const wasmModule = (async () => {
    try {
      return await WebAssembly.compileStreaming(fetch('kesto.wasm'));
    } catch (error) {
      // Servers that send another MIME type than application/wasm.
      const response = await fetch('kesto.wasm');
      if (!response.ok) throw new Error('kesto.wasm: ' + response.status + ' ' + response.statusText);
      return WebAssembly.compile(await response.arrayBuffer());
    }
  })();

  let examples = [];
  let current = null;  // the run in progress
  let loadedExample = null;  // the example last chosen, to tell when it was edited

  // The code editor when its bundle is there; the plain text area otherwise.
  const editor = typeof KestoEditor === 'object'
    ? KestoEditor.create(ui.program.parentNode.insertBefore(document.createElement('div'), ui.program), {
      text: ui.program.value, onChange: programChanged, onRun: () => start('run'),
    })
    : null;
  if (editor) {
    editor.view.dom.id = 'program-editor';
    ui.program.hidden = true;
    document.querySelector('label[for=program]').addEventListener('click', () => editor.focus());
  }

  function programText() {
    return editor ? editor.getText() : ui.program.value;
  }

  function setProgramText(text) {
    if (editor) editor.setText(text);
    else ui.program.value = text;
    programChanged();
  }

  // Marks an element in the program text: the one a step runs, or the one
  // that failed. Nothing is marked in a text edited since the run.
  function markElement(run, byteOffset, kind) {
    if (!editor) return;
    if (byteOffset === undefined || byteOffset === null || programText() !== run.program) {
      editor.clearMark();
      return;
    }
    const from = Playground.indexOfByteOffset(run.program, byteOffset);
    editor.mark(from, Playground.elementEnd(run.program, from), kind);
  }

  function lineAndColumn(text, index) {
    const before = text.slice(0, index).split('\n');
    return 'line ' + before.length + ', column ' + (before[before.length - 1].length + 1);
  }

  // After a failed run: where in the program text the error arose, from
  // the module for a running program, from the page's own reading for a
  // program the parser rejected.
  function showErrorPlace(run) {
    ui.errorPlace.textContent = '';
    if (!ui.error.textContent) return;
    let range = null;
    if (run.errorPosition !== null) {
      const from = Playground.indexOfByteOffset(run.program, run.errorPosition);
      range = { from, to: Playground.elementEnd(run.program, from) };
    } else {
      range = Playground.parseProblem(run.program);
    }
    if (range === null) return;
    ui.errorPlace.textContent = 'at ' + lineAndColumn(run.program, range.from) + ': '
      + Playground.nameInvisibleCharacters(run.program.slice(range.from, Math.min(range.to, range.from + 40)));
    // The step view marks its own steps, the failing one last.
    const stepsShown = run.mode === 'steps' && stepData && stepData.steps.length > 0;
    if (editor && programText() === run.program && !stepsShown) editor.mark(range.from, range.to, 'error');
  }

  function programChanged() {
    updateCommandLine();
    updateExampleEdited();
  }

  function updateExampleEdited() {
    const example = examples.find((candidate) => candidate.name === loadedExample);
    ui.exampleEdited.hidden = !example || ui.examples.value !== example.name
      || (example.program === programText() && example.input === ui.input.value);
  }

  function options() {
    return { s: ui.options.s.checked, e: ui.options.e.checked, v: ui.options.v.checked };
  }

  function setStatus(text, state) {
    ui.status.textContent = text;
    ui.status.dataset.state = state;
  }

  function updateCommandLine() {
    ui.commandLine.textContent = ['kesto'].concat(Playground.traceArguments(options())).join(' ');
    ui.dollarNote.hidden = !programText().includes('$');
  }

  function setBusy(busy) {
    ui.run.disabled = busy;
    ui.steps.disabled = busy;
    ui.stop.disabled = !busy;
  }

  function describeStatus(status, mode) {
    if (status === OUTPUT_LIMIT_REACHED) {
      return ['stopped: output limit of ' + ((mode === 'steps' ? STEP_VIEW_OUTPUT_LIMIT : OUTPUT_LIMIT) >> 20) + ' MiB reached', 'limited'];
    }
    if (status === STEP_LIMIT_REACHED) return ['stopped after ' + MAX_RUN_STEPS.toLocaleString('en') + ' steps; the program had not ended', 'limited'];
    if (status === 113) return ['exit status 113 (usage banner)', 'done'];
    return ['exit status ' + status, 'done'];
  }

  // Starts a run: mode 'run' with the chosen traces, or 'steps' with all of
  // them, one step at a time.
  async function start(mode) {
    if (current) return;
    const run = {
      mode,
      worker: null,
      timer: 0,
      started: performance.now(),
      stdout: new TextDecoder(),
      stderr: new TextDecoder(),
      steps: [],
      stepPositions: [],
      stepBytes: [],
      keptStepBytes: 0,
      droppedSteps: 0,
      droppedOutput: '',
      errorPosition: null,
      program: programText(),
    };
    current = run;
    setBusy(true);
    ui.output.textContent = '';
    ui.error.textContent = '';
    ui.errorPlace.textContent = '';
    ui.stepView.hidden = true;
    stepData = null;
    if (editor) editor.clearMark();
    setStatus('running…', 'running');

    let compiled;
    try {
      compiled = await wasmModule;
    } catch (error) {
      finish(run, 'the interpreter could not be loaded (' + error.message + '); build it with scripts/web-build.sh', 'crashed');
      return;
    }
    if (current !== run) return;
    const request = {
      mode,
      wasmModule: compiled,
      args: mode === 'steps' ? [] : Playground.traceArguments(options()),
      input: new TextEncoder().encode(Playground.standardInput(run.program, ui.input.value)),
      outputLimit: mode === 'steps' ? STEP_VIEW_OUTPUT_LIMIT : OUTPUT_LIMIT,
      maxSteps: MAX_RUN_STEPS,
    };
    run.worker = new Worker('worker.js');
    run.worker.onmessage = (message) => receive(run, message.data);
    run.worker.onerror = (event) => {
      event.preventDefault();
      finish(run, 'the worker failed: ' + (event.message || 'unknown error'), 'crashed');
    };
    const seconds = Number(ui.timeLimit.value);
    run.timer = setTimeout(() => finish(run, 'stopped: time limit of ' + seconds + ' s reached', 'stopped'), seconds * 1000);
    run.worker.postMessage(request);
  }

  function receive(run, message) {
    if (current !== run) return;
    if (message.type === 'events') {
      for (const event of message.events) handleEvent(run, event);
    } else if (message.type === 'done') {
      const [text, state] = describeStatus(message.status, run.mode);
      finish(run, text, state);
    } else if (message.type === 'crashed') {
      finish(run, 'the interpreter failed: ' + message.message, 'crashed');
    }
  }

  function handleEvent(run, event) {
    if (event.stream === STEP_START) {
      run.steps.push([]);
      run.stepBytes.push(0);
      if (run.steps.length >= 2 * STEPS_KEPT || run.keptStepBytes >= 2 * STEP_BYTES_KEPT) dropOldSteps(run);
    } else if (event.stream === STEP_POSITION) {
      run.stepPositions[run.steps.length - 1] = Number(new TextDecoder().decode(event.bytes));
    } else if (event.stream === ERROR_POSITION) {
      run.errorPosition = Number(new TextDecoder().decode(event.bytes));
    } else if (event.stream === STDERR) {
      ui.error.append(run.stderr.decode(event.bytes, { stream: true }));
    } else if (event.stream === STDOUT) {
      if (run.mode === 'steps' && run.steps.length > 0) {
        run.steps[run.steps.length - 1].push(event.bytes);
        run.stepBytes[run.stepBytes.length - 1] += event.bytes.length;
        run.keptStepBytes += event.bytes.length;
      } else ui.output.append(run.stdout.decode(event.bytes, { stream: true }));
    }
  }

  // Ends the run: the worker goes, whether it is still busy or not, and with
  // it the instance and everything the program held.
  function finish(run, statusText, state) {
    if (current !== run) return;
    current = null;
    clearTimeout(run.timer);
    if (run.worker) run.worker.terminate();
    ui.output.append(run.stdout.decode());
    ui.error.append(run.stderr.decode());
    ui.error.textContent = Playground.nameInvisibleCharacters(ui.error.textContent);
    const seconds = ((performance.now() - run.started) / 1000).toFixed(2);
    setStatus(statusText + ' · ' + seconds + ' s', state);
    setBusy(false);
    if (run.mode === 'steps') showSteps(run, statusText);
    showErrorPlace(run);
  }

  function stop() {
    if (current) finish(current, 'stopped', 'stopped');
  }

  // ---- step view ----

  let stepData = null;

  // Drops all but the last STEPS_KEPT steps, and more while the rest take
  // more than STEP_BYTES_KEPT bytes (the step under way always stays); what
  // the dropped steps wrote stays in the output.
  function dropOldSteps(run) {
    let drop = Math.max(run.steps.length - STEPS_KEPT, 0);
    let bytes = run.keptStepBytes;
    for (let i = 0; i < drop; i++) bytes -= run.stepBytes[i];
    while (bytes > STEP_BYTES_KEPT && drop < run.steps.length - 1) bytes -= run.stepBytes[drop++];
    if (drop === 0) return;
    const decoder = new TextDecoder();
    for (const chunks of run.steps.slice(0, drop)) {
      const step = Playground.parseStep(decoder.decode(concatenate(chunks)));
      if (step !== null) run.droppedOutput += step.output;
    }
    run.steps.splice(0, drop);
    run.stepPositions.splice(0, drop);
    run.stepBytes.splice(0, drop);
    run.keptStepBytes = bytes;
    run.droppedSteps += drop;
  }

  function concatenate(chunks) {
    const total = chunks.reduce((sum, chunk) => sum + chunk.length, 0);
    const bytes = new Uint8Array(total);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    return bytes;
  }

  function showSteps(run, statusText) {
    dropOldSteps(run);
    const rawSteps = run.steps;
    const decoder = new TextDecoder();
    const steps = [];
    const outputStarts = [];
    let allOutput = run.droppedOutput;
    for (const chunks of rawSteps) {
      const step = Playground.parseStep(decoder.decode(concatenate(chunks)));
      // A step cut short by the output limit has no complete traces.
      if (step === null) break;
      outputStarts.push(allOutput.length);
      allOutput += step.output;
      steps.push(step);
    }
    outputStarts.push(allOutput.length);
    // Steps are numbered from the run's first, kept or not.
    const first = run.droppedSteps + 1;
    stepData = { run, steps, first, outputStarts, allOutput, failed: run.errorPosition !== null };
    // The output pane shows what the program wrote, without the traces.
    ui.output.textContent = allOutput;
    ui.stepView.hidden = false;
    ui.stepNote.textContent = steps.length === 0
      ? 'No step ran: ' + statusText + '.'
      : 'Each step shows the stacks as they are before its element runs. '
        + (first > 1 ? 'Only the last ' + steps.length.toLocaleString('en') + ' steps are kept. ' : '')
        + (ui.error.textContent ? 'The run ended with the error shown above, at the last step.' : '');
    ui.stepSlider.min = String(first);
    ui.stepSlider.max = String(Math.max(first + steps.length - 1, first));
    // After an error, the step that failed.
    showStep(stepData.failed ? first + steps.length - 1 : first);
  }

  function fillStack(list, items) {
    list.textContent = '';
    for (const item of items.slice(0, STACK_ITEMS_SHOWN)) {
      const entry = document.createElement('li');
      const described = Playground.describeEntry(item);
      entry.textContent = item;
      if (described.character !== null) {
        const character = document.createElement('span');
        character.className = 'character';
        character.textContent = described.character;
        character.title = 'the character of code point ' + described.text;
        entry.append(' ', character);
      }
      list.append(entry);
    }
    if (items.length > STACK_ITEMS_SHOWN) {
      const more = document.createElement('li');
      more.className = 'more';
      more.textContent = '… and ' + (items.length - STACK_ITEMS_SHOWN) + ' more';
      list.append(more);
    }
    if (items.length === 0) {
      const empty = document.createElement('li');
      empty.className = 'empty';
      empty.textContent = 'empty';
      list.append(empty);
    }
  }

  function showStep(number) {
    if (!stepData) return;
    const count = stepData.steps.length;
    if (count === 0) {
      ui.stepCounter.textContent = 'no steps';
      for (const list of [ui.stepMain, ui.stepAux]) list.textContent = '';
      ui.stepElement.textContent = '';
      ui.stepOutput.textContent = '';
      return;
    }
    const first = stepData.first;
    number = Math.min(Math.max(number, first), first + count - 1);
    const index = number - first;
    const step = stepData.steps[index];
    ui.stepSlider.value = String(number);
    ui.stepCounter.textContent = 'step ' + number.toLocaleString('en') + ' of ' + (first + count - 1).toLocaleString('en');
    fillStack(ui.stepMain, step.main);
    fillStack(ui.stepAux, step.aux);
    ui.stepElement.textContent = step.element;
    const before = stepData.allOutput.slice(0, stepData.outputStarts[index]);
    const written = document.createElement('mark');
    written.textContent = step.output;
    ui.stepOutput.textContent = before;
    ui.stepOutput.append(written);
    const failing = stepData.failed && index === count - 1;
    markElement(stepData.run, stepData.run.stepPositions[index], failing ? 'error' : 'current');
  }

  const currentStep = () => Number(ui.stepSlider.value);

  // ---- examples and share links ----

  function loadState(state) {
    ui.input.value = state.input;
    setProgramText(state.program);
    for (const letter of Object.keys(ui.options)) ui.options[letter].checked = Boolean(state.options && state.options[letter]);
    updateCommandLine();
  }

  function loadExample(name) {
    const example = examples.find((candidate) => candidate.name === name);
    if (!example) return;
    loadedExample = name;
    loadState({ program: example.program, input: example.input, options: options() });
  }

  async function loadExamples() {
    try {
      const response = await fetch('examples.json');
      if (!response.ok) return;
      examples = await response.json();
    } catch (error) {
      return;
    }
    for (const example of examples) {
      const option = document.createElement('option');
      option.value = example.name;
      option.textContent = example.name;
      ui.examples.append(option);
    }
  }

  // A program from elsewhere replaces the example's: the menu forgets it.
  function forgetExample() {
    loadedExample = null;
    ui.examples.value = '';
    updateExampleEdited();
  }

  function replaceProgram(text) {
    forgetExample();
    setProgramText(text);
  }

  function restoreFromLocation() {
    const state = Playground.readShareFragment(location.hash);
    if (state) {
      forgetExample();
      loadState(state);
    }
    return state !== null;
  }

  function share() {
    const fragment = Playground.shareFragment({ program: programText(), input: ui.input.value, options: options() });
    const url = location.href.replace(/#.*$/, '') + fragment;
    history.replaceState(null, '', fragment);
    ui.shareLink.hidden = false;
    ui.shareLink.value = url;
    ui.shareLink.select();
    if (navigator.clipboard) navigator.clipboard.writeText(url).catch(() => {});
  }

  // ---- wiring ----

  ui.run.addEventListener('click', () => start('run'));
  ui.steps.addEventListener('click', () => start('steps'));
  ui.stop.addEventListener('click', stop);
  ui.share.addEventListener('click', share);
  ui.examples.addEventListener('change', () => loadExample(ui.examples.value));
  ui.program.addEventListener('input', programChanged);
  ui.input.addEventListener('input', updateExampleEdited);
  for (const box of Object.values(ui.options)) box.addEventListener('change', updateCommandLine);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      start('run');
    }
  });
  $('step-first').addEventListener('click', () => showStep(Number(ui.stepSlider.min)));
  $('step-prev').addEventListener('click', () => showStep(currentStep() - 1));
  $('step-next').addEventListener('click', () => showStep(currentStep() + 1));
  $('step-last').addEventListener('click', () => showStep(Number(ui.stepSlider.max)));
  ui.stepSlider.addEventListener('input', () => showStep(currentStep()));
  ui.stepView.addEventListener('keydown', (event) => {
    if (event.target === ui.stepSlider) return;  // the slider moves itself
    if (event.key === 'ArrowLeft') showStep(currentStep() - 1);
    if (event.key === 'ArrowRight') showStep(currentStep() + 1);
  });
  window.addEventListener('hashchange', restoreFromLocation);

  // The text -> literal helper of the help panel.
  $('literal-text').addEventListener('input', () => {
    const text = $('literal-text').value;
    const result = $('literal-result');
    result.dataset.state = 'ok';
    try {
      result.textContent = text ? Playground.textToLiteral(text) + '!' : '';
    } catch (error) {
      result.textContent = error.message;
      result.dataset.state = 'error';
    }
  });
  $('literal-insert').addEventListener('click', () => {
    const literal = $('literal-result');
    if (literal.dataset.state !== 'ok' || !literal.textContent) return;
    const text = programText();
    setProgramText(text + (text === '' || /\s$/.test(text) ? '' : ' ') + literal.textContent);
  });

  fetch('guide.html').then((response) => (response.ok ? response.text() : null)).then((html) => {
    if (html) $('guide').innerHTML = html;
  }).catch(() => {});

  // For the tests and the console: the program text, whichever editor holds
  // it; a program set from there replaces the example's.
  window.kestoPlayground = { programText, setProgramText: replaceProgram };

  updateCommandLine();
  const restored = restoreFromLocation();
  loadExamples().then(() => {
    if (!restored && programText() === '' && examples.some((example) => example.name === 'hello')) {
      ui.examples.value = 'hello';
      loadExample('hello');
    }
    document.body.dataset.ready = 'true';
  });
})();
