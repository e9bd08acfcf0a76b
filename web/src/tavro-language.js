// Tavro highlighting for the editor: a small stream tokenizer whose word lists (keywords, built-in
// types and functions, literals) come from the editor extension's TextMate grammar, read when the
// page is bundled, so the page and the editors colour the same words the same way.
import { StreamLanguage, HighlightStyle, syntaxHighlighting, defaultHighlightStyle } from '@codemirror/language';
import { tags } from '@lezer/highlight';
import grammarWords from 'tavro:grammar-words';

// A TextMate scope to the highlighting tag of the same meaning (most specific prefix first).
const scopeTags = [
  ['keyword.control', tags.controlKeyword],
  ['keyword.operator', tags.operatorKeyword],
  ['storage.type.function', tags.definitionKeyword],
  ['storage.type.class', tags.definitionKeyword],
  ['storage.type', tags.definitionKeyword],
  ['storage.modifier', tags.modifier],
  ['constant.language.boolean', tags.bool],
  ['constant.language.null', tags.null],
  ['constant.language', tags.atom],
  ['variable.language', tags.self],
  ['support.function', tags.standard(tags.function(tags.variableName))],
  ['support.type', tags.standard(tags.typeName)],
];

function tagOf(scope) {
  const found = scopeTags.find(([prefix]) => scope === prefix || scope.startsWith(prefix + '.'));
  return found ? found[1] : tags.keyword;
}

// Word -> token name, from the grammar's keyword and type rules (the first rule that lists a word
// wins, as in the grammar) and, for a word before `(`, from its built-in function rule.
const words = new Map();
const callWords = new Map();
const tokenTable = {};
grammarWords.forEach(({ scope, words: list, call }) => {
  const token = scope.replace(/\.tavro$/, '').replace(/[^A-Za-z]+/g, '_');
  tokenTable[token] = tagOf(scope);
  const target = call ? callWords : words;
  for (const word of list) if (!target.has(word)) target.set(word, token);
});
tokenTable.interpolation = tags.special(tags.brace);
tokenTable.escape = tags.escape;
tokenTable.definition_function = tags.definition(tags.function(tags.variableName));
tokenTable.definition_class = tags.definition(tags.className);
tokenTable.call = tags.function(tags.variableName);

// State: the open strings and interpolations, innermost last ({quote} or {brace: depth}).
function startState() {
  return { stack: [], comment: false, define: null };
}

function copyState(state) {
  return { stack: state.stack.map((entry) => ({ ...entry })), comment: state.comment, define: state.define };
}

function tokenString(stream, state, entry) {
  if (stream.match(/^\\(?:[\\'"abfnrtv]|[0-7]{1,3}|x[0-9A-Fa-f]{2}|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)/)) return 'escape';
  if (stream.match('${')) {
    state.stack.push({ brace: 0 });
    return 'interpolation';
  }
  if (stream.eat(entry.quote)) {
    state.stack.pop();
    return 'string';
  }
  while (!stream.eol()) {
    const next = stream.peek();
    if (next === entry.quote || next === '\\' || (next === '$' && stream.match('${', false))) break;
    stream.next();
  }
  // A string ends at the end of its line (an error the compiler reports).
  if (stream.eol()) state.stack.pop();
  return 'string';
}

function token(stream, state) {
  if (state.comment) {
    if (stream.skipTo('*/')) {
      stream.match('*/');
      state.comment = false;
    } else {
      stream.skipToEnd();
    }
    return 'comment';
  }
  const top = state.stack[state.stack.length - 1];
  if (top && top.quote) return tokenString(stream, state, top);
  if (stream.eatSpace()) return null;
  if (stream.match('//')) {
    stream.skipToEnd();
    return 'comment';
  }
  if (stream.match('/*')) {
    state.comment = true;
    return token(stream, state) && 'comment';
  }
  const ch = stream.peek();
  if (ch === '"' || ch === "'") {
    stream.next();
    state.stack.push({ quote: ch });
    return 'string';
  }
  if (top && top.brace !== undefined) {
    if (ch === '{') top.brace++;
    if (ch === '}') {
      if (top.brace === 0) {
        stream.next();
        state.stack.pop();
        return 'interpolation';
      }
      top.brace--;
    }
  }
  if (stream.match(/^[0-9]+(?:\.[0-9]+)?/)) return 'number';
  const word = stream.match(/^[A-Za-z_][A-Za-z0-9_]*/);
  if (word) {
    const text = word[0];
    const define = state.define;
    state.define = null;
    if (define) return define;
    if (text === 'func') state.define = 'definition_function';
    if (text === 'class' || text === 'extends') state.define = 'definition_class';
    const calling = stream.match(/^\s*\(/, false);
    if (calling && callWords.has(text)) return callWords.get(text);
    if (words.has(text)) return words.get(text);
    return calling ? 'call' : 'variableName';
  }
  state.define = null;
  stream.next();
  if ('()[]{}'.includes(ch)) return 'bracket';
  if (';,.:'.includes(ch)) return 'punctuation';
  return 'operator';
}

export const tavroLanguage = StreamLanguage.define({
  name: 'tavro',
  startState,
  copyState,
  token,
  tokenTable,
  languageData: { commentTokens: { line: '//', block: { open: '/*', close: '*/' } }, closeBrackets: { brackets: ['(', '[', '{', '"', "'"] } },
});

const extraStyle = HighlightStyle.define([
  { tag: tags.special(tags.brace), color: '#a0522d' },
  { tag: tags.standard(tags.typeName), color: '#085' },
  { tag: tags.self, color: '#708', fontStyle: 'italic' },
]);

export const tavroHighlighting = [syntaxHighlighting(extraStyle), syntaxHighlighting(defaultHighlightStyle)];
