// The program editor: CodeMirror with DROSK highlighting, bracket matching
// and marks for the element being looked at. Bundled by scripts/web-build.sh
// into editor.bundle.js, which defines the global KestoEditor.
import { EditorState, StateEffect, StateField } from '@codemirror/state';
import { EditorView, Decoration, keymap, lineNumbers, drawSelection, highlightActiveLine } from '@codemirror/view';
import { StreamLanguage, syntaxHighlighting, bracketMatching } from '@codemirror/language';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { classHighlighter } from '@lezer/highlight';

// Tokens as the parser reads the program text: the seven instructions,
// brackets, number literals ("-" and digits, then "/" and digits), letters
// and white space, which it skips, and any other character, which it
// rejects. The first "$" ends the program; what follows is its input.
const INSTRUCTIONS = '!<>*&@\\';
const NUMBER = /^-?[0-9]*(?:\/[0-9]*)?/;

const drosk = StreamLanguage.define({
  name: 'drosk',
  startState: () => ({ inInput: false }),
  copyState: (state) => ({ inInput: state.inInput }),
  token(stream, state) {
    if (state.inInput) {
      stream.skipToEnd();
      return 'string';
    }
    const c = stream.next();
    if (c === '$') {
      state.inInput = true;
      return 'meta';
    }
    // A token type of their own: bracket matching pairs only the program's
    // brackets, not those in the input after the "$".
    if (c === '[' || c === ']') return 'bracket';
    if (INSTRUCTIONS.includes(c)) return 'operator';
    if (c === '-' || (c >= '0' && c <= '9')) {
      stream.backUp(1);
      stream.match(NUMBER);
      return 'number';
    }
    if (/[A-Za-z\s]/.test(c)) {
      stream.eatWhile(/[A-Za-z\s]/);
      return 'comment';
    }
    return 'invalid';
  },
});

const setMark = StateEffect.define();

// At most one mark: the current element while stepping, or the element
// that failed. Edits move it with the text.
const markField = StateField.define({
  create: () => Decoration.none,
  update(marks, transaction) {
    marks = marks.map(transaction.changes);
    for (const effect of transaction.effects) {
      if (!effect.is(setMark)) continue;
      const mark = effect.value;
      marks = mark && mark.from < mark.to
        ? Decoration.set([Decoration.mark({ class: 'cm-kesto-' + mark.kind }).range(mark.from, mark.to)])
        : Decoration.none;
    }
    return marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// parent: the element to put the editor in; onChange(text) after each edit;
// onRun() for Ctrl+Enter.
function create(parent, { text = '', onChange = () => {}, onRun = () => {}, label = 'Program' } = {}) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(),
        history(),
        drawSelection(),
        highlightActiveLine(),
        drosk,
        syntaxHighlighting(classHighlighter),
        bracketMatching({ brackets: '[]' }),
        markField,
        keymap.of([{ key: 'Mod-Enter', run: () => { onRun(); return true; } }, indentWithTab, ...defaultKeymap, ...historyKeymap]),
        EditorView.contentAttributes.of({ 'aria-label': label, spellcheck: 'false' }),
        EditorView.updateListener.of((update) => { if (update.docChanged) onChange(view.state.doc.toString()); }),
      ],
    }),
  });
  return {
    view,
    getText: () => view.state.doc.toString(),
    setText(newText) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: newText }, effects: setMark.of(null) });
    },
    // kind: 'current' or 'error'; from and to index the text (UTF-16).
    mark(from, to, kind) {
      view.dispatch({ effects: [setMark.of({ from, to, kind }), EditorView.scrollIntoView(from, { y: 'nearest' })] });
    },
    clearMark() {
      view.dispatch({ effects: setMark.of(null) });
    },
    focus: () => view.focus(),
  };
}

export { create };
