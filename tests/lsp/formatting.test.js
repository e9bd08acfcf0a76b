// Formatting a document (textDocument/formatting): one edit that replaces the whole text with what
// `tavro fmt` writes, none for a formatted document, and null while the text does not parse.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('child_process');

const { binary, writeProgram, startSession } = require('./session');

// What an editor does with the edits: applies them to its buffer.
function apply(text, edits) {
  const lines = text.split('\n');
  const offset = ({ line, character }) =>
    lines.slice(0, line).reduce((sum, l) => sum + l.length + 1, 0) + Math.min(character, (lines[line] ?? '').length);
  let result = text;
  for (const edit of [...edits].sort((a, b) => offset(b.range.start) - offset(a.range.start))) {
    result = result.slice(0, offset(edit.range.start)) + edit.newText + result.slice(offset(edit.range.end));
  }
  return result;
}

test('formatting gives the text that tavro fmt writes, and nothing once formatted', async () => {
  const text = 'func  main( ) {   // the entry\n  let s="héllo 😀";print( s+"!" ) ;\n\n\n  /* done */ }\nmain();';
  const program = writeProgram({ 'main.tavro': text });
  const fmt = spawnSync(binary, ['fmt', '-'], { input: text, encoding: 'utf8' });
  assert.strictEqual(fmt.status, 0, fmt.stderr);
  const session = await startSession();
  try {
    const uri = program.uri('main.tavro');
    await session.open(uri, text);
    const edits = await session.formatting(uri);
    assert.strictEqual(edits.length, 1);
    assert.deepStrictEqual(edits[0].range.start, { line: 0, character: 0 });
    const formatted = apply(text, edits);
    assert.strictEqual(formatted, fmt.stdout);
    assert.strictEqual(
      formatted,
      'func main() { // the entry\n    let s = "héllo 😀";\n    print(s + "!");\n\n    /* done */\n}\nmain();\n',
    );

    await session.change(uri, formatted, 2);
    assert.deepStrictEqual(await session.formatting(uri), []);

    // A syntax error: no edit; the file on disk is not touched either.
    await session.change(uri, 'func main( {\n', 3);
    assert.strictEqual(await session.formatting(uri), null);
    assert.strictEqual(program.text('main.tavro'), text);
  } finally {
    await session.stop();
    program.remove();
  }
});
