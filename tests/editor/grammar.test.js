// The TextMate grammar of editors/vscode, run in the tokenizer that editors use:
// - every example, behaviour-suite and language-guide program, token by token against an independent lexer of
//   Tavro's lexical rules: each keyword, number, comment, string (its quotes, escapes and
//   `${...}` interpolations, and the tokens inside them), operator and declared name has its scope;
// - a table of snippets with the scopes of chosen pieces, for the cases the programs do not show
//   (errors, lookalikes, multi-line constructs).
// Run with `node --test tests/editor/` (CTest does); needs `scripts/setup-node.sh`.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');

const { repoRoot, scopesOf, hasScope } = require('./textmate');
const { lex, KEYWORD_SCOPES, BUILTIN_FUNCTIONS, BUILTIN_TYPES } = require('./reference-lexer');

// The example and behaviour-suite programs, and the programs of the language guide: [label, text].
function programs() {
  const found = [];
  for (const folder of ['examples', 'tests/programs', 'tests/programs/modules']) {
    for (const name of fs.readdirSync(path.join(repoRoot, folder)).sort()) {
      if (name.endsWith('.tavro')) {
        const file = path.join(folder, name);
        found.push([file, fs.readFileSync(path.join(repoRoot, file), 'utf8')]);
      }
    }
  }
  const guide = fs.readFileSync(path.join(repoRoot, 'docs', 'language.md'), 'utf8');
  let number = 0;
  for (const match of guide.matchAll(/^```tavro\n([\s\S]*?)^```$/gm)) {
    found.push([`docs/language.md example ${++number}`, match[1]]);
  }
  return found;
}

// What each character of a token must carry: a list of [start, end, alternatives], where one of
// the alternative scopes (or one below it) must be among the character's scopes.
function expectations(tokens) {
  const wanted = [];
  const code = tokens.filter((t) => t.kind !== 'comment');
  const prevOf = new Map();
  const nextOf = new Map();
  code.forEach((t, k) => {
    prevOf.set(t, code[k - 1]);
    nextOf.set(t, code[k + 1]);
  });
  const all = (t, alternatives) => wanted.push([t.start, t.end, alternatives, t.text]);
  for (const t of tokens) {
    const prev = prevOf.get(t);
    const next = nextOf.get(t);
    const callee = next && next.text === '(';
    switch (t.kind) {
      case 'comment':
        all(t, [t.style === 'line' ? 'comment.line.double-slash' : 'comment.block']);
        break;
      case 'keyword':
        all(t, [KEYWORD_SCOPES[t.text]]);
        break;
      case 'number':
        all(t, [t.float ? 'constant.numeric.float' : 'constant.numeric.integer']);
        break;
      case 'op':
        all(t, t.scopes);
        break;
      case 'unreadable':
        all(t, ['invalid.illegal']);
        break;
      case 'name':
        if (prev && prev.text === 'func') all(t, ['entity.name.function']);
        else if (prev && prev.text === 'class') all(t, ['entity.name.type.class']);
        else if (prev && prev.text === 'extends') all(t, ['entity.other.inherited-class']);
        else if (prev && (prev.text === 'let' || prev.text === 'const')) all(t, ['variable.other.declaration']);
        else if (prev && prev.text === '.') all(t, [callee ? 'entity.name.function.member' : 'variable.other.property']);
        else if (callee) all(t, [BUILTIN_FUNCTIONS.has(t.text) ? 'support.function.builtin' : 'entity.name.function']);
        else if (BUILTIN_TYPES.has(t.text)) all(t, ['support.type.primitive']);
        else all(t, ['variable.other.readwrite', 'variable.parameter', 'entity.name.type']);
        break;
      case 'string': {
        const kind = t.quote === '"' ? 'string.quoted.double' : 'string.quoted.single';
        // Inside an interpolation the characters belong to the embedded expression; an inner
        // string of the other quote is a string of its own.
        wanted.push([t.start, t.start + 1, ['punctuation.definition.string.begin'], t.text]);
        if (t.text.length > 1 && t.text.endsWith(t.quote)) {
          wanted.push([t.end - 1, t.end, ['punctuation.definition.string.end'], t.text]);
        }
        all(t, [kind]);
        for (const [start, end] of t.escapes) {
          const inside = t.interpolations.some((p) => start >= p.start && end <= p.end);
          if (!inside) wanted.push([start, end, ['constant.character.escape'], t.text.slice(start - t.start, end - t.start)]);
        }
        for (const p of t.interpolations) {
          const label = t.text.slice(p.start - t.start, p.end - t.start);
          wanted.push([p.start, p.start + 2, ['punctuation.definition.interpolation.begin'], label]);
          wanted.push([p.end - 1, p.end, ['punctuation.definition.interpolation.end'], label]);
          wanted.push([p.start, p.end, ['meta.embedded.line'], label]);
          wanted.push(...expectations(p.tokens));
        }
        break;
      }
      default:
        throw new Error(`unknown token kind ${t.kind}`);
    }
  }
  return wanted;
}

function lineColumn(text, offset) {
  const before = text.slice(0, offset).split('\n');
  return `${before.length}:${before[before.length - 1].length + 1}`;
}

// Checks every expectation against the tokenizer's scopes; returns the failures as text.
function mismatches(text, scopes, wanted, label) {
  const failures = [];
  for (const [start, end, alternatives, what] of wanted) {
    for (let i = start; i < end; i++) {
      if (!alternatives.some((scope) => hasScope(scopes[i] || [], scope))) {
        failures.push(`${label}:${lineColumn(text, i)} ${JSON.stringify(what)} at ${JSON.stringify(text[i])}: ` +
          `expected ${alternatives.join(' or ')}, got [${(scopes[i] || []).join(' ')}]`);
        break;
      }
    }
  }
  return failures;
}

// Outside strings and comments no character of a well-formed program may look like an error, a
// string or a comment.
function strayScopes(text, scopes, tokens, label) {
  const covered = new Uint8Array(text.length);
  for (const t of tokens) {
    if (t.kind === 'string' || t.kind === 'comment') covered.fill(1, t.start, t.end);
  }
  const failures = [];
  for (let i = 0; i < text.length; i++) {
    if (covered[i] || /\s/.test(text[i])) continue;
    const bad = ['invalid', 'string', 'comment'].find((scope) => hasScope(scopes[i] || [], scope));
    if (bad) failures.push(`${label}:${lineColumn(text, i)} ${JSON.stringify(text[i])} has ${bad}: [${scopes[i].join(' ')}]`);
  }
  return failures;
}

test('every program is highlighted token by token as the language reads it', async (t) => {
  const found = programs();
  assert.ok(found.some(([label]) => label === 'examples/showcase.tavro'));
  assert.ok(found.some(([label]) => label.startsWith('docs/language.md')));
  let tokenCount = 0;
  for (const [label, text] of found) {
    await t.test(label, async () => {
      const tokens = lex(text);
      assert.ok(!tokens.some((tok) => tok.kind === 'unreadable'), `${label} has a character no token starts with`);
      const scopes = await scopesOf(text);
      const wanted = expectations(tokens);
      tokenCount += wanted.length;
      const failures = [...mismatches(text, scopes, wanted, label), ...strayScopes(text, scopes, tokens, label)];
      assert.deepStrictEqual(failures.slice(0, 20), [], `${failures.length} mismatches`);
    });
  }
  // The programs between them hold every kind of token the checks know about, and every keyword.
  const kinds = new Set();
  const keywords = new Set();
  const walk = (tokens) => {
    for (const tok of tokens) {
      kinds.add(tok.kind + (tok.style ? `:${tok.style}` : '') + (tok.kind === 'number' ? `:${tok.float}` : ''));
      if (tok.kind === 'keyword') keywords.add(tok.text);
      if (tok.kind === 'string') {
        if (tok.interpolations.length) kinds.add('interpolation');
        if (tok.escapes.length) kinds.add('escape');
        tok.interpolations.forEach((p) => walk(p.tokens));
      }
    }
  };
  for (const [, text] of found) walk(lex(text));
  for (const kind of ['comment:line', 'comment:block', 'string', 'interpolation', 'escape', 'number:false', 'number:true', 'keyword', 'op', 'name']) {
    assert.ok(kinds.has(kind), `no program shows ${kind}`);
  }
  assert.deepStrictEqual(Object.keys(KEYWORD_SCOPES).filter((k) => !keywords.has(k)), []);
  assert.ok(tokenCount > 1000);
});

// [source, [piece, scope, which occurrence (default 1)]...]: each character of the piece must
// carry the scope (or one below it); a scope written with a leading "!" must be absent.
const SNIPPETS = [
  // Keywords, by family.
  ['if (a) { b; } else if (c) {} else {}', [['if', 'keyword.control.conditional'], ['else', 'keyword.control.conditional', 2]]],
  ['switch (v) { case 1: break; default: }', [['switch', 'keyword.control.switch'], ['case', 'keyword.control.switch'], ['default', 'keyword.control.switch'], ['break', 'keyword.control.flow']]],
  ['while (x) { continue; } do { } while (y); for (i in xs) { return; }', [['while', 'keyword.control.loop', 2], ['do', 'keyword.control.loop'], ['for', 'keyword.control.loop'], ['in', 'keyword.control.loop', 2], ['continue', 'keyword.control.flow'], ['return', 'keyword.control.flow']]],
  ['try { } catch (e) { } finally { }', [['try', 'keyword.control.trycatch'], ['catch', 'keyword.control.trycatch'], ['finally', 'keyword.control.trycatch'], ['e', 'variable.other.readwrite']]],
  ['let ok = not a and b or true != false ?? null;', [['not', 'keyword.operator.logical'], ['and', 'keyword.operator.logical'], ['or', 'keyword.operator.logical'], ['true', 'constant.language.boolean'], ['false', 'constant.language.boolean'], ['null', 'constant.language.null'], ['??', 'keyword.operator.null-coalescing']]],
  // Keywords only as whole words; built-in type names are identifiers.
  ['let iffy = _if + for_ + classes + int2;', [['iffy', '!keyword'], ['_if', '!keyword'], ['for_', '!keyword'], ['classes', '!storage'], ['int2', '!support']]],
  // Strings: both quotes, escapes, interpolation.
  ['print("tab\\t \\x41\\u00e9\\U0001F600\\101 \\\\ \\" end");', [['"tab', 'string.quoted.double'], ['\\t', 'constant.character.escape'], ['\\x41', 'constant.character.escape'], ['\\u00e9', 'constant.character.escape'], ['\\U0001F600', 'constant.character.escape'], ['\\101', 'constant.character.escape'], ['\\\\', 'constant.character.escape'], ['\\"', 'constant.character.escape'], [' end"', 'string.quoted.double']]],
  ["print('it\\'s \"fine\"');", [["'it", 'string.quoted.single'], ["\\'", 'constant.character.escape'], ['"fine"', 'string.quoted.single'], ['"fine"', '!punctuation.definition.string']]],
  ['print("\\d stays");', [['\\d', 'string.quoted.double'], ['\\d', '!constant.character.escape']]],
  ['print("\\x4 \\U00110000 \\N");', [['\\x', 'invalid.illegal'], ['\\U', 'invalid.illegal'], ['\\N', 'invalid.illegal']]],
  ['print("sum ${a + 1.5} of ${xs.size()}!");', [['${', 'punctuation.definition.interpolation.begin'], ['a', 'variable.other.readwrite'], ['a', 'meta.embedded.line'], ['+', 'keyword.operator.arithmetic'], ['1.5', 'constant.numeric.float'], ['size', 'entity.name.function.member'], ['}', 'punctuation.definition.interpolation.end'], ['!"', 'string.quoted.double']]],
  ["print('${who} ${\"quoted\"}');", [['who', 'meta.embedded.line'], ['"quoted"', 'string.quoted.double'], ["'", 'punctuation.definition.string.begin']]],
  ['print("${m.get(\\"k\\", 0)}");', [['\\"k\\"', 'string.quoted.double'], ['0', 'constant.numeric.integer'], ['get', 'entity.name.function.member']]],
  ['print("\\${raw} ${}");', [['\\', '!constant.character.escape'], ['raw', 'meta.embedded.line'], ['${}', 'invalid.illegal']]],
  ['print("${a{b} $ {c} ${d");', [['${a{b}', '!meta.embedded'], ['{c}', '!meta.embedded'], ['${d', '!meta.embedded'], ['b', 'string.quoted.double']]],
  ['let s = "ends here; let x = 1;', [['"ends', 'string.quoted.double'], ['x = 1;', 'string.quoted.double']]],
  ['let s = "unterminated\nlet t = 2;', [['let', 'storage.type', 2], ['2', 'constant.numeric.integer']]],
  ['import "lib/${name}"; import \'b\';', [['import', 'keyword.control.import'], ['"lib/${name}"', 'string.quoted.double'], ['name', '!meta.embedded'], ["'b'", 'string.quoted.single']]],
  // Comments.
  ['let a = 1; // not "a string" and not a ${x}\nlet b = 2;', [['// not "a string" and not a ${x}', 'comment.line.double-slash'], ['x', '!meta.embedded'], ['b', 'variable.other.declaration']]],
  ['/* one\n   "two" let\n*/ let c = 3; /* a */ 4 /* b */', [['"two" let', 'comment.block'], ['c', 'variable.other.declaration'], ['4', 'constant.numeric.integer'], ['/* b */', 'comment.block']]],
  ['let d = 8 / 2; // half', [['/', 'keyword.operator.arithmetic'], ['// half', 'comment.line']]],
  // Numbers.
  ['let n = 007 + 3.25 - 1.x + x1;', [['007', 'constant.numeric.integer'], ['3.25', 'constant.numeric.float'], ['1', 'constant.numeric.integer'], ['.', 'punctuation.accessor', 2], ['x1', '!constant.numeric']]],
  // Operators.
  ['x += 1; x -= 2; x *= 3; x /= 4; x %= 5; x++; y--; z = a == b != c <= d >= e < f > g;', [['+=', 'keyword.operator.assignment.compound'], ['%=', 'keyword.operator.assignment.compound'], ['++', 'keyword.operator.increment'], ['--', 'keyword.operator.decrement'], ['=', 'keyword.operator.assignment', 6], ['==', 'keyword.operator.comparison'], ['!=', 'keyword.operator.comparison'], ['<=', 'keyword.operator.comparison'], ['<', 'keyword.operator.comparison', 2]]],
  ['let r = !a && b || c ? -d % 2 : e * f;', [['!', 'keyword.operator.logical'], ['&&', 'keyword.operator.logical'], ['||', 'keyword.operator.logical'], ['?', 'keyword.operator.ternary'], ['-', 'keyword.operator.arithmetic'], ['%', 'keyword.operator.arithmetic']]],
  // Declarations and types.
  ['func total(xs: list<int>, scale: float): dict<string, list<Point>> { return {}; }', [['total', 'entity.name.function'], ['xs', 'variable.parameter'], ['scale', 'variable.parameter'], ['list', 'support.type.builtin'], ['int', 'support.type.primitive'], ['float', 'support.type.primitive'], ['dict', 'support.type.builtin'], ['string', 'support.type.primitive'], ['Point', 'entity.name.type'], ['<', 'punctuation.definition.typeparameters.begin'], ['>>', 'punctuation.definition.typeparameters.end']]],
  ['class Dog extends Animal {\n    let name: string = "rex";\n    const legs: int = 4;\n    constructor(name: string) { this.name = name; }\n    func speak(): string { return bark(name); }\n}\nfunc bark(sound: string): string { return sound; }', [['Dog', 'entity.name.type.class'], ['Animal', 'entity.other.inherited-class'], ['extends', 'storage.modifier.extends'], ['name', 'variable.other.declaration'], ['legs', 'variable.other.declaration'], ['constructor', 'storage.type.constructor'], ['name', 'variable.parameter', 2], ['this', 'variable.language.this'], ['name', 'variable.other.property', 3], ['speak', 'entity.name.function.method'], ['bark', 'entity.name.function'], ['bark', '!entity.name.function.method'], ['bark', 'entity.name.function', 2], ['bark', '!entity.name.function.method', 2], ['sound', 'variable.parameter']]],
  ['let when: date = date(2024, 1, 2); let n: int = int("3") + len(xs) + helper(1);', [['date', 'support.type.primitive'], ['date', 'support.function.builtin', 2], ['int', 'support.type.primitive'], ['int', 'support.function.builtin', 2], ['len', 'support.function.builtin'], ['helper', 'entity.name.function'], ['helper', '!support']]],
  ['let e = xs.length + p.x.y();', [['length', 'variable.other.property'], ['x', 'variable.other.property', 2], ['y', 'entity.name.function.member']]],
  ['print(1);', [['print', 'support.function.builtin']]],
  // Characters that start no token.
  ['let x = 1 @ 2 # 3; let é = 4;', [['@', 'invalid.illegal'], ['#', 'invalid.illegal'], ['é', 'invalid.illegal'], ['1', 'constant.numeric.integer']]],
];

function occurrence(text, piece, nth) {
  let at = -1;
  for (let k = 0; k < nth; k++) {
    at = text.indexOf(piece, at + 1);
    if (at < 0) return -1;
  }
  return at;
}

test('snippets get the scopes of their pieces', async (t) => {
  for (const [source, checks] of SNIPPETS) {
    await t.test(source.split('\n')[0], async () => {
      const scopes = await scopesOf(source);
      const failures = [];
      for (const [piece, scope, nth = 1] of checks) {
        const absent = scope.startsWith('!');
        const name = absent ? scope.slice(1) : scope;
        const at = occurrence(source, piece, nth);
        assert.ok(at >= 0, `piece ${JSON.stringify(piece)} (#${nth}) not in the snippet`);
        for (let i = at; i < at + piece.length; i++) {
          if (/\s/.test(source[i])) continue;
          if (hasScope(scopes[i], name) === absent) {
            failures.push(`${JSON.stringify(piece)} #${nth} at ${JSON.stringify(source[i])}: ${absent ? 'unexpected' : 'expected'} ${name}, got [${scopes[i].join(' ')}]`);
            break;
          }
        }
      }
      assert.deepStrictEqual(failures, []);
    });
  }
});
