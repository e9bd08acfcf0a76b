// Document symbols: functions, classes with their fields and methods, top-level variables, each
// with the range it spans and the range of its name.
'use strict';

const test = require('node:test');
const assert = require('node:assert');

const { writeProgram, positionOf, startSession } = require('./session');

test('the outline of a file: its own declarations, not those it imports', async () => {
  const text = [
    'import "lib";',
    '// Shapes, with a name: "ünïcode" before them on the line.',
    'class Shape {',
    '    let name: string = "shape";',
    '    const sides: int = 0;',
    '    func area(): float { return 0.0; }',
    '}',
    '',
    'class Square extends Shape {',
    '    let side: float = 1.0;',
    '    func area(): float { return side * side; }',
    '}',
    '',
    'const LIMIT: int = 10;',
    'let /* 😀 */ shapes: list<Shape> = [];',
    'func describe(s: Shape, prefix: string): string {',
    '    let inner = 1;',
    '    return prefix + s.name;',
    '}',
    'print(describe(Square(), "a "));',
    '',
  ].join('\n');
  const program = writeProgram({ 'main.tavro': text, 'lib.tavro': 'func helper() {}\n' });
  const session = await startSession();
  try {
    await session.open(program.uri('main.tavro'), text);
    const symbols = await session.symbols(program.uri('main.tavro'));
    const outline = (list) => list.map((s) => [s.name, s.kind, s.detail, ...(s.children ? [outline(s.children)] : [])]);
    assert.deepStrictEqual(outline(symbols), [
      ['Shape', 5, undefined, [['name', 8, 'string'], ['sides', 14, 'int'], ['area', 6, '(): float']]],
      ['Square', 5, 'extends Shape', [['side', 8, 'float'], ['area', 6, '(): float']]],
      ['LIMIT', 14, 'int'],
      ['shapes', 13, 'list<Shape>'],
      ['describe', 12, '(s: Shape, prefix: string): string'],
    ]);
    const [shape, square, , shapes, describe] = symbols;
    // Names are selected where they stand (UTF-16 columns after the emoji).
    assert.deepStrictEqual(shapes.selectionRange, { start: positionOf(text, 'shapes:'), end: positionOf(text, 'shapes:', 0, 6) });
    assert.deepStrictEqual(shape.range.start, positionOf(text, 'class Shape'));
    assert.deepStrictEqual(shape.range.end, positionOf(text, '}\n\nclass Square', 0, 1));
    assert.deepStrictEqual(shape.children[2].range, {
      start: positionOf(text, 'func area'),
      end: positionOf(text, '0.0; }', 0, 6),
    });
    assert.deepStrictEqual(square.children[1].selectionRange.start, positionOf(text, 'area', 1));
    assert.deepStrictEqual(describe.range, { start: positionOf(text, 'func describe'), end: positionOf(text, 's.name;\n}', 0, 9) });

    // While a line is unfinished the outline is empty rather than wrong.
    await session.change(program.uri('main.tavro'), text.replace('const LIMIT: int = 10;', 'const LIMIT: int ='), 2);
    assert.deepStrictEqual(await session.symbols(program.uri('main.tavro')), []);
  } finally {
    await session.stop();
    program.remove();
  }
});
