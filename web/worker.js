// Runs one program on a fresh instance of the module and streams what it
// writes back to the page. The page makes a new worker for every run and
// terminates it to stop a run, so nothing here has to be interruptible.
'use strict';

importScripts('kesto.js', 'kesto-runner.js');

// Events are sent in batches: a message per write would flood the page when
// a program prints one character at a time, or in the step view.
const BATCH_BYTES = 1 << 16;
const BATCH_MILLISECONDS = 50;

self.onmessage = async (message) => {
  const request = message.data;
  let events = [];
  let transfers = [];
  let batchedBytes = 0;
  let lastSent = performance.now();

  const send = () => {
    if (events.length === 0) return;
    self.postMessage({ type: 'events', events }, transfers);
    events = [];
    transfers = [];
    batchedBytes = 0;
    lastSent = performance.now();
  };

  const onEmit = (stream, bytes) => {
    // The module hands over now and then while a run goes on without
    // writing, so that what it wrote before shows at once.
    if (stream === KestoRunner.HAND_OVER) {
      send();
      return;
    }
    events.push({ stream, bytes });
    transfers.push(bytes.buffer);
    batchedBytes += bytes.length;
    if (batchedBytes >= BATCH_BYTES || performance.now() - lastSent >= BATCH_MILLISECONDS) send();
  };

  try {
    const status = await KestoRunner.run(createKesto, request.wasmModule, request, onEmit);
    send();
    self.postMessage({ type: 'done', status });
  } catch (error) {
    // A trap of the module (out of memory while growing, exhausted call
    // stack) ends the run without a status.
    send();
    self.postMessage({ type: 'crashed', message: String(error && error.message ? error.message : error) });
  }
};
