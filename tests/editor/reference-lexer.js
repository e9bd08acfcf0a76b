// A small lexer written from Tavro's lexical rules, independent of the TextMate grammar: the tests
// tokenize a program with it and check that the grammar gives each token the scope it should have.
'use strict';

const KEYWORD_SCOPES = {
  if: 'keyword.control.conditional', else: 'keyword.control.conditional',
  switch: 'keyword.control.switch', case: 'keyword.control.switch', default: 'keyword.control.switch',
  while: 'keyword.control.loop', do: 'keyword.control.loop', for: 'keyword.control.loop', in: 'keyword.control.loop',
  break: 'keyword.control.flow', continue: 'keyword.control.flow', return: 'keyword.control.flow',
  try: 'keyword.control.trycatch', catch: 'keyword.control.trycatch', finally: 'keyword.control.trycatch',
  import: 'keyword.control.import',
  let: 'storage.type', const: 'storage.type',
  func: 'storage.type.function', class: 'storage.type.class', constructor: 'storage.type.constructor',
  extends: 'storage.modifier.extends',
  and: 'keyword.operator.logical', or: 'keyword.operator.logical', not: 'keyword.operator.logical',
  true: 'constant.language.boolean', false: 'constant.language.boolean', null: 'constant.language.null',
  this: 'variable.language.this',
  print: 'support.function.builtin',
  list: 'support.type.builtin', dict: 'support.type.builtin',
};

const BUILTIN_FUNCTIONS = new Set([
  'len', 'input', 'str', 'int', 'float', 'bool', 'type_of', 'abs', 'min', 'max', 'pow', 'round',
  'floor', 'ceil', 'random', 'date', 'datetime', 'today', 'now', 'sqrt', 'log', 'sin', 'cos', 'tan',
]);
const BUILTIN_TYPES = new Set(['int', 'float', 'bool', 'string', 'void', 'any', 'date', 'datetime']);

// Longest first, so that "??" wins over "?" and "+=" over "+".
const OPERATORS = [
  ['??', ['keyword.operator.null-coalescing']],
  ['&&', ['keyword.operator.logical']], ['||', ['keyword.operator.logical']],
  ['==', ['keyword.operator.comparison']], ['!=', ['keyword.operator.comparison']],
  ['<=', ['keyword.operator.comparison']], ['>=', ['keyword.operator.comparison']],
  ['++', ['keyword.operator.increment']], ['--', ['keyword.operator.decrement']],
  ['+=', ['keyword.operator.assignment.compound']], ['-=', ['keyword.operator.assignment.compound']],
  ['*=', ['keyword.operator.assignment.compound']], ['/=', ['keyword.operator.assignment.compound']],
  ['%=', ['keyword.operator.assignment.compound']],
  ['=', ['keyword.operator.assignment']], ['!', ['keyword.operator.logical']],
  ['<', ['keyword.operator.comparison', 'punctuation.definition.typeparameters.begin']],
  ['>', ['keyword.operator.comparison', 'punctuation.definition.typeparameters.end']],
  ['+', ['keyword.operator.arithmetic']], ['-', ['keyword.operator.arithmetic']],
  ['*', ['keyword.operator.arithmetic']], ['/', ['keyword.operator.arithmetic']],
  ['%', ['keyword.operator.arithmetic']], ['?', ['keyword.operator.ternary']],
  [':', ['punctuation.separator.colon', 'punctuation.separator.type']],
  [';', ['punctuation.terminator.statement']], [',', ['punctuation.separator.comma']],
  ['.', ['punctuation.accessor']],
  ['(', ['punctuation.section.parens', 'punctuation.definition.parameters']],
  [')', ['punctuation.section.parens', 'punctuation.definition.parameters']],
  ['[', ['punctuation.section.brackets']], [']', ['punctuation.section.brackets']],
  ['{', ['punctuation.section.block', 'punctuation.section.class']],
  ['}', ['punctuation.section.block', 'punctuation.section.class']],
];

const ESCAPE = /\\(?:[\\'"abfnrtv]|[0-7]{1,3}|x[0-9A-Fa-f]{2}|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8})/y;
const INTERPOLATION = /\$\{([^{}]*)\}/g;

// Tokens of `text` (positions counted from `base`): comments, strings (with their escapes and
// interpolations, whose inner tokens come from lexing the expression text), numbers, names,
// keywords and operators. A character that starts no token is reported as kind "unreadable".
function lex(text, base = 0) {
  const tokens = [];
  let i = 0;
  const push = (kind, start, end, extra = {}) =>
    tokens.push({ kind, text: text.slice(start, end), start: base + start, end: base + end, ...extra });
  while (i < text.length) {
    const c = text[i];
    if (/\s/.test(c) || c === '\uFEFF') {
      i++;
    } else if (text.startsWith('//', i)) {
      const end = text.indexOf('\n', i) < 0 ? text.length : text.indexOf('\n', i);
      push('comment', i, end, { style: 'line' });
      i = end;
    } else if (text.startsWith('/*', i)) {
      const close = text.indexOf('*/', i + 2);
      const end = close < 0 ? text.length : close + 2;
      push('comment', i, end, { style: 'block' });
      i = end;
    } else if (c === '"' || c === "'") {
      let j = i + 1;
      const escapes = [];
      while (j < text.length && text[j] !== c && text[j] !== '\n') {
        if (text[j] === '\\') {
          ESCAPE.lastIndex = j;
          const m = ESCAPE.exec(text);
          if (m) escapes.push([base + j, base + j + m[0].length]);
          j += m ? m[0].length : 2;
        } else {
          j++;
        }
      }
      const end = Math.min(j + 1, text.length);
      const body = text.slice(i + 1, j);
      const interpolations = [];
      for (const m of body.matchAll(INTERPOLATION)) {
        const start = i + 1 + m.index;
        interpolations.push({
          start: base + start,
          end: base + start + m[0].length,
          tokens: lex(m[1], base + start + 2),
        });
      }
      push('string', i, end, { quote: c, escapes, interpolations });
      i = end;
    } else if (/[0-9]/.test(c)) {
      const m = /[0-9]+(?:\.[0-9]+)?/y;
      m.lastIndex = i;
      const number = m.exec(text)[0];
      push('number', i, i + number.length, { float: number.includes('.') });
      i += number.length;
    } else if (/[A-Za-z_]/.test(c)) {
      const m = /[A-Za-z_][A-Za-z0-9_]*/y;
      m.lastIndex = i;
      const word = m.exec(text)[0];
      push(Object.hasOwn(KEYWORD_SCOPES, word) ? 'keyword' : 'name', i, i + word.length);
      i += word.length;
    } else {
      const op = OPERATORS.find(([text_]) => text.startsWith(text_, i));
      if (op) {
        push('op', i, i + op[0].length, { scopes: op[1] });
        i += op[0].length;
      } else {
        push('unreadable', i, i + 1);
        i++;
      }
    }
  }
  return tokens;
}

module.exports = { lex, KEYWORD_SCOPES, BUILTIN_FUNCTIONS, BUILTIN_TYPES };
