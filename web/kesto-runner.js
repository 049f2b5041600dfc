// One run of kesto on a fresh WebAssembly instance. Shared by the page's
// worker (loaded with importScripts) and the Node tests (loaded with require),
// so that both drive the module through the same code.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory();
  else root.KestoRunner = factory();
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  // Statuses of the module's own, beside kesto's 0, 1 and 113.
  const OUTPUT_LIMIT_REACHED = -1;
  const STEP_LIMIT_REACHED = -2;

  // Streams in the onEmit callback: bytes of standard output or standard
  // error; without bytes, a hint to pass on what was emitted so far, or the
  // start of the next step in the step view; and, as decimal text, the byte
  // offset in the program text of the element of the step just emitted, or
  // of the element that raised the run's error.
  const HAND_OVER = 0;
  const STDOUT = 1;
  const STDERR = 2;
  const STEP_START = 3;
  const STEP_POSITION = 4;
  const ERROR_POSITION = 5;

  // createKesto: the module factory from kesto.js; wasmModule: kesto.wasm,
  // compiled once (WebAssembly.Module) and instantiated anew for each run.
  // request: { mode: 'run' | 'steps', args: [string], input: Uint8Array,
  //   outputLimit: bytes, 0 for none; maxSteps: for mode 'steps' }.
  // onEmit(stream, bytes) is called while the run goes on, synchronously.
  // Resolves to the status.
  async function run(createKesto, wasmModule, request, onEmit) {
    const kesto = await createKesto({
      onEmit,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
        return {};
      },
    });
    const input = request.input;
    const inputAddress = kesto._malloc(Math.max(input.length, 1));
    kesto.HEAPU8.set(input, inputAddress);
    const outputLimit = request.outputLimit || 0;
    if (request.mode === 'steps') {
      return kesto._kesto_steps(inputAddress, input.length, request.maxSteps, outputLimit);
    }
    const packed = packArguments(request.args || []);
    const argsAddress = kesto._malloc(Math.max(packed.length, 1));
    kesto.HEAPU8.set(packed, argsAddress);
    return kesto._kesto_run(argsAddress, (request.args || []).length, inputAddress, input.length, outputLimit);
  }

  // Each argument as UTF-8 followed by a NUL byte.
  function packArguments(args) {
    const encoder = new TextEncoder();
    const parts = args.map((arg) => encoder.encode(arg));
    const packed = new Uint8Array(parts.reduce((sum, part) => sum + part.length + 1, 0));
    let offset = 0;
    for (const part of parts) {
      packed.set(part, offset);
      offset += part.length + 1;
    }
    return packed;
  }

  return { run, OUTPUT_LIMIT_REACHED, STEP_LIMIT_REACHED, HAND_OVER, STDOUT, STDERR, STEP_START, STEP_POSITION, ERROR_POSITION };
});
