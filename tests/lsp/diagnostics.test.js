// Diagnostics as an editor sees them while the user types: syntax and semantic errors at their
// places (UTF-16 columns on lines with non-ASCII text), the same messages as the command line,
// errors inside imported files published on those files, open buffers read before the disk.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const { spawnSync } = require('child_process');

const { binary, writeProgram, positionOf, startSession } = require('./session');

// What `tavro compile --message-format json` says about a file.
function commandLineDiagnostics(file) {
  const result = spawnSync(binary, ['compile', file, '--message-format', 'json'], { encoding: 'utf8' });
  return result.stderr
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => JSON.parse(line));
}

const brief = (diagnostics) => diagnostics.map((d) => [d.range.start.line, d.range.start.character, d.message]);

test('syntax and semantic errors come and go as the text changes', async () => {
  const broken = 'let a = 1;\nlet b: int = ;\nprint(a;\nlet c = 2;\n';
  // A type error after non-ASCII text: the command line counts code points, the protocol UTF-16
  // units, and the emoji is one of the first and two of the second.
  const typed = 'let s = "😀 café"; let n: int = s;\n';
  const program = writeProgram({ 'main.tavro': broken, 'typed.tavro': typed });
  const uri = program.uri('main.tavro');
  const session = await startSession();
  try {
    await session.open(uri, broken);
    const syntax = await session.diagnosticsOf(uri);
    const expected = commandLineDiagnostics(program.path('main.tavro'));
    assert.ok(expected.length >= 2, JSON.stringify(expected));
    assert.deepStrictEqual(
      brief(syntax),
      expected.map((d) => [d.line - 1, d.column - 1, d.message]),
    );
    assert.ok(syntax.every((d) => d.code === 'syntax' && d.source === 'tavro' && d.severity === 1));

    await session.change(uri, typed, 2);
    const [semantic] = await session.diagnosticsOf(uri);
    const [cli] = commandLineDiagnostics(program.path('typed.tavro'));
    assert.strictEqual(semantic.message, "Cannot initialize 'n' of type int with string");
    assert.strictEqual(semantic.message, cli.message);
    assert.strictEqual(semantic.code, 'semantic');
    assert.deepStrictEqual(semantic.range, { start: positionOf(typed, 'n:'), end: positionOf(typed, 'n:', 0, 1) });
    assert.strictEqual(cli.column - 1, semantic.range.start.character - 1, 'the emoji counts once on the command line');

    await session.change(uri, 'let s = "😀 café"; let n: string = s;\n', 3);
    assert.deepStrictEqual(await session.diagnosticsOf(uri), []);
  } finally {
    await session.stop();
    program.remove();
  }
});

test('an error inside an interpolation is published at the expression, as the command line places it', async () => {
  // After non-ASCII text (UTF-16 columns); after an escape, the column is the string's.
  const text = 'let total = 3;\nprint("😀 ${ total + totl }");\n';
  const escaped = 'let total = 3;\nprint("\\t ${totl}");\n';
  const program = writeProgram({ 'main.tavro': text, 'escaped.tavro': escaped });
  const uri = program.uri('main.tavro');
  const session = await startSession();
  try {
    await session.open(uri, text);
    const [error] = await session.diagnosticsOf(uri);
    const [cli] = commandLineDiagnostics(program.path('main.tavro'));
    assert.strictEqual(error.message, "Undeclared variable: 'totl'");
    assert.strictEqual(cli.message, error.message);
    assert.deepStrictEqual(error.range.start, positionOf(text, 'totl'));
    assert.deepStrictEqual([cli.line, cli.column], [2, 21], 'the emoji counts once on the command line');

    await session.change(uri, escaped, 2);
    const [atString] = await session.diagnosticsOf(uri);
    assert.deepStrictEqual(atString.range.start, positionOf(escaped, '"'));
    assert.strictEqual(commandLineDiagnostics(program.path('escaped.tavro'))[0].column, 7);
  } finally {
    await session.stop();
    program.remove();
  }
});

test('an error inside an imported file is published on that file, from its open buffer or from disk', async () => {
  const program = writeProgram({
    'main.tavro': 'import "lib/shapes";\nprint(area(2));\n',
    'lib/shapes.tavro': 'func area(side: int): int {\n  return side * side;\n}\n',
  });
  const main = program.uri('main.tavro');
  const lib = program.uri('lib/shapes.tavro');
  const session = await startSession();
  try {
    await session.open(main, program.text('main.tavro'));
    assert.deepStrictEqual(await session.diagnosticsOf(main), []);

    // The library's unsaved buffer, not its file, is what the main document imports.
    const brokenLib = 'func area(side: int): int {\n  return side * ;\n}\n';
    await session.open(lib, brokenLib);
    const fromBuffer = await session.diagnosticsOf(lib, (d) => d.length > 0);
    assert.strictEqual(fromBuffer[0].range.start.line, 1);
    assert.match(fromBuffer[0].message, /^Unexpected token ';'/);
    assert.deepStrictEqual(await session.diagnosticsOf(main), []);

    // Closed again, the library is read from disk, where it is fine.
    await session.close(lib);
    assert.deepStrictEqual(await session.diagnosticsOf(lib), []);

    // Broken on disk and not open: the main document's check reports it on the library.
    fs.writeFileSync(program.path('lib/shapes.tavro'), brokenLib);
    await session.change(main, 'import "lib/shapes";\nprint(area(3));\n', 2);
    const fromDisk = await session.diagnosticsOf(lib, (d) => d.length > 0);
    assert.deepStrictEqual(brief(fromDisk), brief(fromBuffer));
    assert.deepStrictEqual(await session.diagnosticsOf(main), []);

    // A missing module is reported at the import, in the importing file.
    const missing = 'import "lib/circles";\nprint(1);\n';
    await session.change(main, missing, 3);
    const [notFound] = await session.diagnosticsOf(main, (d) => d.length > 0);
    assert.strictEqual(notFound.message, "Module not found: 'lib/circles'");
    assert.deepStrictEqual(notFound.range.start, positionOf(missing, '"lib/circles"'));

    // An imported file that is not UTF-8 is reported on that file.
    fs.writeFileSync(program.path('lib/bad.tavro'), Buffer.from([0x6c, 0x65, 0x74, 0x20, 0xff, 0x0a]));
    await session.change(main, 'import "lib/bad";\n', 4);
    const [undecodable] = await session.diagnosticsOf(program.uri('lib/bad.tavro'), (d) => d.length > 0);
    assert.match(undecodable.message, /^Cannot decode '.*bad\.tavro' as UTF-8: invalid start byte 0xff/);
  } finally {
    await session.stop();
    program.remove();
  }
});

test('a semantic error inside an imported file is published on that file', async () => {
  const lib = 'func area(side: int): int {\n  return "x" + side;\n}\n';
  const program = writeProgram({ 'main.tavro': 'import "lib";\nprint(area(2));\n', 'lib.tavro': lib });
  const session = await startSession();
  try {
    await session.open(program.uri('main.tavro'), program.text('main.tavro'));
    const [error] = await session.diagnosticsOf(program.uri('lib.tavro'), (d) => d.length > 0);
    const [cli] = commandLineDiagnostics(program.path('main.tavro'));
    assert.strictEqual(cli.file, program.path('lib.tavro'));
    assert.strictEqual(error.message, cli.message);
    assert.deepStrictEqual(error.range.start, { line: cli.line - 1, character: cli.column - 1 });
    assert.deepStrictEqual(await session.diagnosticsOf(program.uri('main.tavro')), []);
  } finally {
    await session.stop();
    program.remove();
  }
});

test('a declaration named like a built-in function is warned about at its name, and the error its reading causes carries the same hint in JSON', async () => {
  // Each kind of declaration, after non-ASCII text on its line, and a read of the variable that the
  // checker takes for the function.
  const text = [
    'let s = "😀"; let max = 3;',
    'func f(a: int, len: int): int { return a; }',
    'class K {',
    '    let str: string = "k";',
    '    func get(): string { return "constructor(min: int)"; }',
    '    constructor(a: int, min: int) { this.str = "v"; }',
    '}',
    'for (abs in [1]) { print(1); }',
    'try { print(2); } catch (round) { print("len"); }',
    'print(max + 1);',
    '',
  ].join('\n');
  const other = 'let max = 3;\nlet n: int = "x";\n';
  const program = writeProgram({ 'main.tavro': text, 'other.tavro': other });
  const uri = program.uri('main.tavro');
  const session = await startSession();
  try {
    await session.open(uri, text);
    const published = await session.diagnosticsOf(uri, (d) => d.length > 0);
    const warnings = published.filter((d) => d.severity === 2);
    const at = (needle, name) => ({ start: positionOf(text, needle), end: positionOf(text, needle, 0, name.length) });
    const variable = (name) => `'${name}' is the name of a built-in function: reading this variable gives the function; rename it`;
    assert.deepStrictEqual(warnings.map((d) => [d.range, d.message]), [
      [at('max =', 'max'), variable('max')],
      [at('len:', 'len'), "'len' is the name of a built-in function: reading this parameter gives the function; rename it"],
      [at('str:', 'str'), "'str' is the name of a built-in function: reading this field by its bare name gives the function; write this.str or rename it"],
      [at('min: int) {', 'min'), "'min' is the name of a built-in function: reading this parameter gives the function; rename it"],
      [at('abs in', 'abs'), variable('abs')],
      [at('round)', 'round'), variable('round')],
    ]);
    assert.ok(warnings.every((d) => d.code === 'builtin_name' && d.source === 'tavro'));
    const [error] = published.filter((d) => d.severity === 1);
    assert.strictEqual(error.message, 'Invalid arithmetic operation between callable:max and int');

    // The command line: its text as it always was, and in JSON the error with the hint beside it.
    const plain = spawnSync(binary, ['compile', program.path('main.tavro')], { encoding: 'utf8' });
    assert.strictEqual(plain.stdout + plain.stderr,
      'Semantic error: Line 10, column 7: Invalid arithmetic operation between callable:max and int\n');
    const [json] = commandLineDiagnostics(program.path('main.tavro'));
    assert.strictEqual(json.message, error.message);
    assert.strictEqual(json.hint, variable('max'));

    // Renamed, the warnings go and the program is clean.
    const renamed = 'let largest = 3;\nprint(largest + max(1, 2));\n';
    await session.change(uri, renamed, 2);
    assert.deepStrictEqual(await session.diagnosticsOf(uri, (d) => d.length === 0), []);
    // An error that does not come from reading such a name has no hint.
    const [unrelated] = commandLineDiagnostics(program.path('other.tavro'));
    assert.strictEqual(unrelated.message, "Cannot initialize 'n' of type int with string");
    assert.strictEqual(unrelated.hint, undefined);
  } finally {
    await session.stop();
    program.remove();
  }
});
