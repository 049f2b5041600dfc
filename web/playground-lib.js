// The page's logic that does not touch the page: share links, the standard
// input and command line of a run, reading the traces of one step, finding
// elements in the program text, the literal that writes a text, and the
// names of invisible characters in error texts.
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

  // The index in text (UTF-16) of the character at byteOffset of its UTF-8.
  function indexOfByteOffset(text, byteOffset) {
    let bytes = 0;
    let index = 0;
    while (index < text.length && bytes < byteOffset) {
      const codePoint = text.codePointAt(index);
      bytes += codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
      index += codePoint >= 0x10000 ? 2 : 1;
    }
    return index;
  }

  const NUMBER = /-?[0-9]*(?:\/[0-9]*)?/y;
  const INSTRUCTIONS = '!<>*&@\\';
  const SKIPPED = /[A-Za-z \t\n\v\f\r]/;

  // The end (exclusive) of the element that starts at index: a procedure
  // runs to its bracket's partner, a number to the end of its literal.
  function elementEnd(text, index) {
    const c = text[index];
    if (c === '[') {
      let depth = 0;
      for (let i = index; i < text.length && text[i] !== '$'; i++) {
        if (text[i] === '[') depth++;
        else if (text[i] === ']' && --depth === 0) return i + 1;
      }
      return index + 1;
    }
    if (c === '-' || (c >= '0' && c <= '9')) {
      NUMBER.lastIndex = index;
      NUMBER.test(text);
      return NUMBER.lastIndex;
    }
    return index + 1;
  }

  // Where the parser rejects the program text (up to the first "$"), as it
  // reads it: the first illegal character, unmatched "]" or number literal
  // that makes no number (a "-" without digits, a leading zero before two
  // more digits, a denominator of zero or none), else the last "[" left
  // open; null when all is right.
  function parseProblem(text) {
    const open = [];
    for (let i = 0; i < text.length && text[i] !== '$'; i++) {
      const c = text[i];
      if (c === '[') open.push(i);
      else if (c === ']') {
        if (open.length === 0) return { from: i, to: i + 1 };
        open.pop();
      } else if (c === '-' || (c >= '0' && c <= '9')) {
        const end = elementEnd(text, i);
        const [numerator, denominator] = text.slice(i, end).replace(/^-/, '').split('/');
        // Digits of more than two with a leading zero would need a radix.
        const unreadable = (digits) => digits.length > 2 && digits[0] === '0';
        if (numerator === '' || unreadable(numerator)
            || (denominator !== undefined && (unreadable(denominator) || !/[1-9]/.test(denominator)))) {
          return { from: i, to: end };
        }
        i = end - 1;
      } else if (!INSTRUCTIONS.includes(c) && !SKIPPED.test(c)) {
        return { from: i, to: i + (text.codePointAt(i) >= 0x10000 ? 2 : 1) };
      }
    }
    return open.length > 0 ? { from: open[open.length - 1], to: open[open.length - 1] + 1 } : null;
  }

  // A stack entry as the verbose trace shows it, with the character a
  // whole number stands for when it is a printable code point:
  // " 72/1" -> "72 · 'H'".
  function describeEntry(entry) {
    const number = /^ (-?[0-9]+)\/([0-9]+)$/.exec(entry);
    if (!number) return { text: entry, character: null };
    const [, numerator, denominator] = number;
    const text = denominator === '1' ? numerator : numerator + '/' + denominator;
    let character = null;
    if (denominator === '1' && numerator.length <= 7) {
      const codePoint = Number(numerator);
      if (codePoint <= 0x10ffff && codePoint >= 0 && !(codePoint >= 0xd800 && codePoint <= 0xdfff)) {
        const candidate = String.fromCodePoint(codePoint);
        if (/^[\p{L}\p{M}\p{N}\p{P}\p{S}\p{Zs}]$/u.test(candidate)) character = candidate;
      }
    }
    return { text, character };
  }

  // The one rational literal whose "!" writes text: the continued fraction
  // [c1; c2, ..., cn] of its code points, as numerator/denominator. Throws
  // for a text that none writes: an empty one, one with U+0000 (output ends
  // there) or a term 0 after the first, one ending in U+0001 after another
  // character (the fraction would end in ..., a + 1 instead), and lone
  // surrogates.
  function textToLiteral(text) {
    const codePoints = Array.from(text, (character) => character.codePointAt(0));
    if (codePoints.length === 0) throw new Error('the text is empty');
    for (const codePoint of codePoints) {
      if (codePoint === 0) throw new Error('U+0000 ends the output: no literal writes it');
      if (codePoint >= 0xd800 && codePoint <= 0xdfff) throw new Error('the text holds a lone surrogate');
    }
    if (codePoints.length > 1 && codePoints[codePoints.length - 1] === 1) {
      throw new Error('a text ending in U+0001 is written by no literal');
    }
    let numerator = BigInt(codePoints[codePoints.length - 1]);
    let denominator = 1n;
    for (let i = codePoints.length - 2; i >= 0; i--) {
      [numerator, denominator] = [BigInt(codePoints[i]) * numerator + denominator, numerator];
    }
    return denominator === 1n ? String(numerator) : numerator + '/' + denominator;
  }

  // Characters that show as nothing, or as a blank that looks like a space,
  // by their names; the rest of the invisible ones by their code point.
  const CHARACTER_NAMES = new Map([
    [0x00, 'NULL'], [0x07, 'BELL'], [0x08, 'BACKSPACE'], [0x09, 'CHARACTER TABULATION'],
    [0x0a, 'LINE FEED'], [0x0b, 'LINE TABULATION'], [0x0c, 'FORM FEED'], [0x0d, 'CARRIAGE RETURN'],
    [0x1b, 'ESCAPE'], [0x7f, 'DELETE'], [0x85, 'NEXT LINE'], [0xa0, 'NO-BREAK SPACE'],
    [0xad, 'SOFT HYPHEN'], [0x34f, 'COMBINING GRAPHEME JOINER'], [0x61c, 'ARABIC LETTER MARK'],
    [0x115f, 'HANGUL CHOSEONG FILLER'], [0x1160, 'HANGUL JUNGSEONG FILLER'],
    [0x180e, 'MONGOLIAN VOWEL SEPARATOR'], [0x2000, 'EN QUAD'], [0x2001, 'EM QUAD'],
    [0x2002, 'EN SPACE'], [0x2003, 'EM SPACE'], [0x2004, 'THREE-PER-EM SPACE'],
    [0x2005, 'FOUR-PER-EM SPACE'], [0x2006, 'SIX-PER-EM SPACE'], [0x2007, 'FIGURE SPACE'],
    [0x2008, 'PUNCTUATION SPACE'], [0x2009, 'THIN SPACE'], [0x200a, 'HAIR SPACE'],
    [0x200b, 'ZERO WIDTH SPACE'], [0x200c, 'ZERO WIDTH NON-JOINER'], [0x200d, 'ZERO WIDTH JOINER'],
    [0x200e, 'LEFT-TO-RIGHT MARK'], [0x200f, 'RIGHT-TO-LEFT MARK'], [0x2028, 'LINE SEPARATOR'],
    [0x2029, 'PARAGRAPH SEPARATOR'], [0x202a, 'LEFT-TO-RIGHT EMBEDDING'],
    [0x202b, 'RIGHT-TO-LEFT EMBEDDING'], [0x202c, 'POP DIRECTIONAL FORMATTING'],
    [0x202d, 'LEFT-TO-RIGHT OVERRIDE'], [0x202e, 'RIGHT-TO-LEFT OVERRIDE'],
    [0x202f, 'NARROW NO-BREAK SPACE'], [0x205f, 'MEDIUM MATHEMATICAL SPACE'], [0x2060, 'WORD JOINER'],
    [0x2061, 'FUNCTION APPLICATION'], [0x2062, 'INVISIBLE TIMES'], [0x2063, 'INVISIBLE SEPARATOR'],
    [0x2064, 'INVISIBLE PLUS'], [0x2066, 'LEFT-TO-RIGHT ISOLATE'], [0x2067, 'RIGHT-TO-LEFT ISOLATE'],
    [0x2068, 'FIRST STRONG ISOLATE'], [0x2069, 'POP DIRECTIONAL ISOLATE'], [0x3000, 'IDEOGRAPHIC SPACE'],
    [0x3164, 'HANGUL FILLER'], [0xfeff, 'BYTE ORDER MARK'], [0xffa0, 'HALFWIDTH HANGUL FILLER'],
    [0xfffc, 'OBJECT REPLACEMENT CHARACTER'], [0xfffd, 'REPLACEMENT CHARACTER'],
  ]);
  // Controls, format characters, separators other than the space, private
  // use, unassigned code points, variation selectors and lone surrogates.
  const INVISIBLE = /[\p{Cc}\p{Cf}\p{Z}\p{Co}\p{Cn}\p{Cs}\u{fe00}-\u{fe0f}\u{e0100}-\u{e01ef}\u3164\uffa0\u115f\u1160\ufffc\ufffd]/u;

  // An error text with every invisible character but the space and the
  // line feed written out, as "<U+FEFF BYTE ORDER MARK>", so that an
  // "Illegal character" shows which one.
  function nameInvisibleCharacters(text) {
    let named = '';
    for (const character of text) {
      const codePoint = character.codePointAt(0);
      if (character === ' ' || character === '\n' || !INVISIBLE.test(character)) {
        named += character;
        continue;
      }
      const hex = codePoint.toString(16).toUpperCase().padStart(4, '0');
      const name = CHARACTER_NAMES.get(codePoint);
      named += '<U+' + hex + (name ? ' ' + name : '') + '>';
    }
    return named;
  }

  return {
    standardInput, traceArguments, shareFragment, readShareFragment, parseStep,
    indexOfByteOffset, elementEnd, parseProblem, describeEntry, textToLiteral,
    nameInvisibleCharacters,
  };
});
