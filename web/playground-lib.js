// The page's logic that does not touch the page: share links, the standard
// input and command line of a run, and reading the traces of one step.
// Loaded by the page as a plain script and by the Node tests with require.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory();
  else root.Playground = factory();
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  const TRACE_LETTERS = ['s', 'e', 'v'];

  // The program text ends at the first "$"; what follows it is the program's
  // own input.
  function standardInput(program, input) {
    return program + '$' + input;
  }

  // The command-line arguments for a set of trace options: none, or one
  // argument with every letter, as "kesto -se" takes it.
  function traceArguments(options) {
    const letters = TRACE_LETTERS.filter((letter) => options[letter]).join('');
    return letters ? ['-' + letters] : [];
  }

  function toBase64Url(text) {
    const bytes = new TextEncoder().encode(text);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  }

  // The URL fragment of a share link: program and input as base64url of
  // their UTF-8 (any character survives, and the link stays one token for
  // mail and chat programs), the trace letters as they are.
  function shareFragment(state) {
    const parts = ['p=' + toBase64Url(state.program)];
    if (state.input) parts.push('i=' + toBase64Url(state.input));
    const letters = TRACE_LETTERS.filter((letter) => state.options && state.options[letter]).join('');
    if (letters) parts.push('o=' + letters);
    return '#' + parts.join('&');
  }

  // The state in a share link's fragment, or null when the fragment holds
  // none or is damaged.
  function readShareFragment(hash) {
    const fields = new Map();
    for (const part of hash.replace(/^#/, '').split('&')) {
      const equals = part.indexOf('=');
      if (equals > 0) fields.set(part.slice(0, equals), part.slice(equals + 1));
    }
    if (!fields.has('p')) return null;
    try {
      const letters = fields.get('o') || '';
      const options = {};
      for (const letter of TRACE_LETTERS) options[letter] = letters.includes(letter);
      return {
        program: fromBase64Url(fields.get('p')),
        input: fields.has('i') ? fromBase64Url(fields.get('i')) : '',
        options,
      };
    } catch (error) {
      return null;
    }
  }

  // One step of the step view: its bytes start with the verbose stack traces
  // and the element trace, and go on with what the element wrote:
  //   Main stack\n   <top>\n   ...\nAux stack\n   ...\nNext element to execute: <element>\n<output>
  // Object texts hold no line feeds, so the lines tell the parts apart.
  // Returns { main, aux, element, output } with the stacks top first, or null
  // when the text is not of that form.
  function parseStep(text) {
    let position = 0;
    const nextLine = () => {
      const end = text.indexOf('\n', position);
      if (end < 0) return null;
      const line = text.slice(position, end);
      position = end + 1;
      return line;
    };
    const readStack = (label, nextLabel) => {
      if (nextLine() !== label) return null;
      const items = [];
      for (;;) {
        const line = nextLine();
        if (line === null) return null;
        if (line.startsWith('   ')) {
          items.push(line.slice(3));
          continue;
        }
        position -= line.length + 1;
        return line.startsWith(nextLabel) ? items : null;
      }
    };
    const main = readStack('Main stack', 'Aux stack');
    if (main === null) return null;
    const aux = readStack('Aux stack', 'Next element to execute: ');
    if (aux === null) return null;
    const elementLine = nextLine();
    if (elementLine === null) return null;
    return { main, aux, element: elementLine.slice('Next element to execute: '.length), output: text.slice(position) };
  }

  return { standardInput, traceArguments, shareFragment, readShareFragment, parseStep };
});
