// The compiler built as WebAssembly and the native tool produce the same bytes: for every program
// of the test suites (behaviour suite, goldens, the guide's examples, the fuzz corpus), on both
// targets, tavro_build gives the text that `tavro compile --show-python` prints, or the message
// and status it prints on standard error and the diagnostics of `--message-format json`.
//
// The native tool runs in the program's folder with the program's name, and the module gets every
// .tavro file of that folder by its name there. Keys differ by nature (the disk's are absolute
// paths, the module's are names): the folder's absolute path is taken out of the native text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const root = process.env.TAVRO_SOURCE_DIR;
const binary = process.env.TAVRO_BINARY;
const { default: createTavroCompiler } = await import(pathToFileURL(process.env.TAVRO_WASM_MODULE).href);
const compiler = await createTavroCompiler();
const tavroBuild = compiler.cwrap('tavro_build', 'string', ['string']);
const tavroVersion = compiler.cwrap('tavro_version', 'string', []);
const tavroFormat = compiler.cwrap('tavro_format', 'string', ['string']);

const TARGETS = [
  { name: 'python', label: 'Python' },
  { name: 'javascript', label: 'JavaScript' },
];

function tavroFiles(folder, prefix = '') {
  const files = {};
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) Object.assign(files, tavroFiles(path.join(folder, entry.name), name + '/'));
    else if (entry.name.endsWith('.tavro')) files[name] = fs.readFileSync(path.join(folder, entry.name), 'utf8');
  }
  return files;
}

// Every .tavro file of `folder` (its sub-folders too) as a program, with all of them beside it.
function folderCases(suite, folder) {
  const files = tavroFiles(folder);
  return Object.keys(files)
    .sort()
    .map((main) => ({ name: `${suite}/${main}`, folder, main, files }));
}

// The guide's programs as the guide test runs them: a ```tavro block starting with `// file: PATH`
// is a module of the next program; each program is example.tavro in a folder of its own.
function guideCases() {
  const lines = fs.readFileSync(path.join(root, 'docs/language.md'), 'utf8').split('\n');
  const cases = [];
  let modules = {};
  for (let i = 0; i < lines.length; ++i) {
    if (lines[i] !== '```tavro') continue;
    let body = '';
    while (++i < lines.length && lines[i] !== '```') body += lines[i] + '\n';
    const marker = '// file: ';
    if (body.startsWith(marker)) {
      modules[body.slice(marker.length, body.indexOf('\n'))] = body;
      continue;
    }
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-wasm-guide-'));
    const files = { ...modules, 'example.tavro': body };
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
      fs.writeFileSync(path.join(folder, name), text);
    }
    cases.push({ name: `guide/${cases.length + 1} (line ${i})`, folder, main: 'example.tavro', files });
    modules = {};
  }
  return cases;
}

function native(args, folder) {
  const result = spawnSync(binary, args, { cwd: folder, encoding: 'utf8', env: { ...process.env, TZ: 'UTC' } });
  const prefix = fs.realpathSync(folder) + '/';
  const local = (text) => text.split(prefix).join('');
  return { status: result.status, stdout: local(result.stdout), stderr: local(result.stderr) };
}

// The differences between the module and the tool on one program and target; none when equal.
function compare(testCase, target) {
  const reply = JSON.parse(
    tavroBuild(JSON.stringify({ main: testCase.main, files: testCase.files, target: target.name })),
  );
  const cli = native(['compile', testCase.main, '--show-python', '--target', target.name], testCase.folder);
  const where = `${testCase.name} (${target.name})`;
  if (reply.ok) {
    const printed = `=== Generated ${target.label} code ===\n${reply.code}\n\nNo output file was generated.\n`;
    if (cli.status !== 0) return `${where}: the module built it, the tool failed: ${cli.stderr}`;
    if (cli.stdout !== printed) return `${where}: generated text differs`;
    const lineCount = reply.code === '' ? 0 : reply.code.split('\n').length - (reply.code.endsWith('\n') ? 1 : 0);
    if (!Array.isArray(reply.lines) || reply.lines.length !== lineCount) {
      return `${where}: ${reply.lines?.length} entries in lines for ${lineCount} lines`;
    }
    return null;
  }
  if (cli.status !== reply.status) return `${where}: status ${reply.status}, the tool's ${cli.status}`;
  if (cli.stderr !== reply.message) {
    return `${where}: message differs:\n--- module\n${reply.message}--- tool\n${cli.stderr}`;
  }
  const json = native(
    ['compile', testCase.main, '--show-python', '--target', target.name, '--message-format', 'json'],
    testCase.folder,
  );
  const lines = reply.diagnostics.map((d) => JSON.stringify(d) + '\n').join('');
  if (json.stderr !== lines) return `${where}: diagnostics differ:\n--- module\n${lines}--- tool\n${json.stderr}`;
  return null;
}

function checkSuite(cases) {
  assert.ok(cases.length > 0, 'no programs found');
  const differences = [];
  for (const testCase of cases) {
    for (const target of TARGETS) {
      const difference = compare(testCase, target);
      if (difference) differences.push(difference);
    }
  }
  assert.deepEqual(differences, []);
}

test('the version is the tool\'s', () => {
  const cli = spawnSync(binary, ['--version'], { encoding: 'utf8' });
  assert.equal(JSON.parse(tavroVersion()).version + '\n', cli.stdout);
});

test('behaviour suite', () => checkSuite(folderCases('programs', path.join(root, 'tests/programs'))));

test('goldens', () => {
  checkSuite(folderCases('python', path.join(root, 'tests/python/golden')));
  checkSuite(folderCases('javascript', path.join(root, 'tests/javascript/golden')));
});

test('guide examples', () => {
  const cases = guideCases();
  try {
    checkSuite(cases);
  } finally {
    for (const { folder } of cases) fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('fuzz corpus', () => checkSuite(folderCases('fuzz', path.join(root, 'fuzz/corpus'))));

// The page's Format: the formatter's text of every program is `tavro fmt -`'s, and a text that
// does not parse gets the syntax report that `tavro fmt -` prints.
test('formatting', () => {
  const programs = [path.join(root, 'tests/programs'), path.join(root, 'fuzz/corpus')].flatMap((folder) =>
    Object.values(tavroFiles(folder)),
  );
  for (const text of programs) {
    const cli = spawnSync(binary, ['fmt', '-'], { input: text, encoding: 'utf8' });
    const reply = JSON.parse(tavroFormat(JSON.stringify({ text })));
    if (cli.status === 0) {
      assert.deepEqual(reply, { ok: true, text: cli.stdout });
    } else {
      assert.equal(reply.ok, false);
      assert.equal(reply.message, cli.stderr);
      assert.equal(reply.status, cli.status);
    }
  }
});

// What the suites above may not reach: failures in an imported file, a missing main file and a
// request the module cannot read, and where generated lines came from.
test('failures in imported files, the line table', () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-wasm-imports-'));
  try {
    const programs = {
      'syntax_in_module.tavro': 'import "lib/broken";\nprint(1);\n',
      'semantic_in_module.tavro': 'import "lib/wrong";\nprint(2);\n',
      'missing_module.tavro': 'import "lib/absent";\n',
      'cycle.tavro': 'import "lib/a";\n',
      'bad_path.tavro': 'import "";\n',
      'up_and_back.tavro': 'import "lib/../lib/fine";\nprint(twice(4));\n',
      'lib/broken.tavro': 'let x: int = ;\nlet y = (;\n',
      'lib/wrong.tavro': 'let s: string = 1;\n',
      'lib/a.tavro': 'import "b";\n',
      'lib/b.tavro': 'import "a";\n',
      'lib/fine.tavro': 'func twice(n: int): int {\n  return n * 2;\n}\n',
      'bytes.tavro': 'print("\r\n");\r\nprint(1);\r',
    };
    for (const [name, text] of Object.entries(programs)) {
      fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
      fs.writeFileSync(path.join(folder, name), text);
    }
    const cases = Object.keys(programs)
      .filter((name) => !name.startsWith('lib/'))
      .map((main) => ({ name: `imports/${main}`, folder, main, files: programs }));
    checkSuite([...cases, { name: 'imports/absent', folder, main: 'absent.tavro', files: programs }]);

    const reply = JSON.parse(
      tavroBuild(JSON.stringify({ main: 'up_and_back.tavro', files: programs, target: 'python' })),
    );
    assert.deepEqual(reply.files, ['up_and_back.tavro', 'lib/fine.tavro']);
    const codeLines = reply.code.split('\n');
    const returnLine = codeLines.findIndex((line) => line.includes('return') && line.includes('n * 2'));
    assert.deepEqual(reply.lines[returnLine], [1, 2]);
    const printLine = codeLines.findIndex((line) => line.includes('twice(4)'));
    assert.deepEqual(reply.lines[printLine], [0, 2]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  const invalid = JSON.parse(tavroBuild('{"files": 3}'));
  assert.equal(invalid.ok, false);
  assert.equal(invalid.status, 2);
  assert.match(invalid.message, /^Invalid request: /);
});
