// Hover, go to definition and member completion on a program of two files, as an editor asks for
// them: positions in UTF-16 units, definitions across the import, inherited members leading to
// the class that declares them.
'use strict';

const test = require('node:test');
const assert = require('node:assert');

const { writeProgram, positionOf, startSession } = require('./session');

const library = [
  'class Account {',
  '    let owner: string;',
  '    let balance: int = 0;',
  '    let history: list<string> = [];',
  '    constructor(owner: string) {',
  '        this.owner = owner;',
  '    }',
  '    func deposit(amount: int): int {',
  '        balance += amount;',
  '        history.append("deposit");',
  '        return balance;',
  '    }',
  '    func label(): string { return owner; }',
  '}',
  '',
  'class Savings extends Account {',
  '    let rate: float = 0.5;',
  '    func label(): string { return "savings"; }',
  '    func interest(): float { return balance * rate; }',
  '}',
  '',
].join('\n');

const main = [
  'import "lib/accounts";',
  'let totals: dict<string, float> = {"a": 1.5};',
  'let counts: list<int> = [1, 2];',
  'func run(times: int): int {',
  '    let s = Savings("ada");',
  '    s.deposit(times);',
  '    let text = "😀 ${s.label()}"; print(totals);',
  '    print(s.rate);',
  '    for (n in counts) { print(n + times); }',
  '    return s.balance;',
  '}',
  'print(run(2));',
  '',
].join('\n');

async function withProgram(body) {
  const program = writeProgram({ 'main.tavro': main, 'lib/accounts.tavro': library });
  const session = await startSession();
  try {
    await session.open(program.uri('main.tavro'), main);
    assert.deepStrictEqual(await session.diagnosticsOf(program.uri('main.tavro')), []);
    await body(session, program);
  } finally {
    await session.stop();
    program.remove();
  }
}

const hoverText = (hover) => hover && hover.contents.value.replace(/^```tavro\n/, '').replace(/\n```$/, '');

test('hover shows the static type of what is under the cursor', async () => {
  await withProgram(async (session, program) => {
    const uri = program.uri('main.tavro');
    const cases = [
      // [needle, occurrence, offset into it, expected text]
      ['totals);', 0, 2, 'totals: dict<string, float>'],
      ['counts) {', 0, 0, 'counts: list<int>'],
      ['s.deposit', 0, 0, 's: Savings'],
      ['deposit(times)', 0, 3, '(method) Account.deposit(amount: int): int'],
      ['label()}', 0, 1, '(method) Savings.label(): string'],
      ['rate);', 0, 4, '(field) Savings.rate: float'],
      ['balance;', 0, 0, '(field) Account.balance: int'],
      ['times);', 0, 0, 'times: int'],
      ['n + times', 0, 0, 'n: int'],
      ['Savings("ada")', 0, 2, 'class Savings extends Account'],
      ['run(2)', 0, 1, 'func run(times: int): int'],
      ['times: int', 0, 1, 'times: int'],
      ['totals:', 0, 1, 'totals: dict<string, float>'],
      ['print(run', 0, 1, null],
      ['"ada"', 0, 2, null],
    ];
    for (const [needle, occurrence, offset, expected] of cases) {
      const hover = await session.hover(uri, positionOf(main, needle, occurrence, offset));
      assert.strictEqual(hoverText(hover), expected, needle);
    }
    const hover = await session.hover(uri, positionOf(main, 'totals);', 0, 2));
    assert.deepStrictEqual(hover.range, { start: positionOf(main, 'totals);'), end: positionOf(main, 'totals);', 0, 6) });

    // Inside the library: fields used without `this`, `this`, parameters, the base class.
    const libUri = program.uri('lib/accounts.tavro');
    await session.open(libUri, library);
    for (const [needle, occurrence, offset, expected] of [
      ['balance += amount', 0, 0, '(field) Account.balance: int'],
      ['amount;', 0, 0, 'amount: int'],
      ['this.owner', 0, 1, 'this: Account'],
      ['owner = owner', 0, 1, '(field) Account.owner: string'],
      ['history.append', 0, 9, '(built-in method) list<string>.append(...): void'],
      ['Account {', 1, 0, 'class Account'],
    ]) {
      const hover = await session.hover(libUri, positionOf(library, needle, occurrence, offset));
      assert.strictEqual(hoverText(hover), expected, needle);
    }
  });
});

test('go to definition across the import, and inherited members lead to the declaring class', async () => {
  await withProgram(async (session, program) => {
    const uri = program.uri('main.tavro');
    const libUri = program.uri('lib/accounts.tavro');
    const at = (text, target, needle, occurrence = 0, length = needle.length) => ({
      uri: target,
      range: { start: positionOf(text, needle, occurrence), end: positionOf(text, needle, occurrence, length) },
    });
    const cases = [
      ['deposit(times)', 0, at(library, libUri, 'deposit')],
      ['label()}', 0, at(library, libUri, 'label', 1)],
      ['balance;', 0, at(library, libUri, 'balance')],
      ['rate);', 0, at(library, libUri, 'rate')],
      ['Savings("ada")', 0, at(library, libUri, 'Savings')],
      ['s.deposit', 0, at(main, uri, 's = Savings', 0, 1)],
      ['totals);', 0, at(main, uri, 'totals')],
      ['times);', 0, at(main, uri, 'times')],
      ['run(2)', 0, at(main, uri, 'run')],
    ];
    for (const [needle, occurrence, expected] of cases) {
      const location = await session.definition(uri, positionOf(main, needle, occurrence, 1));
      assert.deepStrictEqual(location, expected, needle);
    }
    // From the library's own buffer: a parameter leads into its function's header.
    await session.open(libUri, library);
    assert.deepStrictEqual(await session.definition(libUri, positionOf(library, 'amount;')), at(library, libUri, 'amount'));
    assert.deepStrictEqual(await session.definition(libUri, positionOf(library, 'Account {', 1)), at(library, libUri, 'Account'));
    assert.strictEqual(await session.definition(uri, positionOf(main, 'print(run', 0, 1)), null);
  });
});

test('completion after a dot offers the members of the receiver type', async () => {
  await withProgram(async (session, program) => {
    const uri = program.uri('main.tavro');
    const cases = [
      ['    s.', ['balance', 'deposit', 'history', 'interest', 'label', 'owner', 'rate']],
      ['    s.la', ['balance', 'deposit', 'history', 'interest', 'label', 'owner', 'rate']],
      ['    text.', ['upper', 'lower', 'split']],
      ['    counts.', ['append', 'pop']],
      ['    totals.', ['get', 'keys']],
    ];
    let version = 2;
    for (const [line, expected] of cases) {
      const text = main.replace('    print(s.rate);', line);
      await session.change(uri, text, version++);
      const items = await session.completion(uri, positionOf(text, line + '\n', 0, line.length));
      const labels = items.map((item) => item.label);
      for (const label of expected) assert.ok(labels.includes(label), `${line}: ${label} in ${labels}`);
      assert.strictEqual(new Set(labels).size, labels.length, `${line}: no duplicates`);
      // An overridden method is offered once, from the class that overrides it.
      if (line === '    s.') assert.strictEqual(items.find((item) => item.label === 'label').detail, '(): string (Savings)');
    }
    // No dot, no members.
    assert.deepStrictEqual(await session.completion(uri, { line: 0, character: 3 }), []);
  });
});

test('the example program: no diagnostics, types, definitions and members where an editor asks', async () => {
  const fs = require('fs');
  const path = require('path');
  const file = path.resolve(__dirname, '..', '..', 'examples', 'showcase.tavro');
  const text = fs.readFileSync(file, 'utf8');
  const uri = require('url').pathToFileURL(file).href;
  const session = await startSession();
  try {
    await session.open(uri, text);
    assert.deepStrictEqual(await session.diagnosticsOf(uri), []);
    assert.strictEqual(hoverText(await session.hover(uri, positionOf(text, 'ada.withdraw(30)'))), 'ada: Account');
    assert.strictEqual(hoverText(await session.hover(uri, positionOf(text, 'scores.keys', 0, 8))), '(built-in method) dict<string, int>.keys(...): list<string>');
    assert.deepStrictEqual((await session.definition(uri, positionOf(text, 'add_interest();', 0, 2))).range.start, positionOf(text, 'add_interest() {'));
    // Savings inherits summary from Account.
    assert.deepStrictEqual((await session.definition(uri, positionOf(text, 'saver.summary', 0, 7))).range.start, positionOf(text, 'summary(): string {'));
    const edited = text.replace('    saver.add_interest();', '    saver.');
    await session.change(uri, edited, 2);
    const labels = (await session.completion(uri, positionOf(edited, '    saver.\n', 0, 10))).map((item) => item.label);
    for (const label of ['add_interest', 'percent', 'deposit', 'summary', 'balance']) assert.ok(labels.includes(label), label);
    const [error] = await session.diagnosticsOf(uri, (d) => d.length > 0);
    assert.strictEqual(error.code, 'syntax');
  } finally {
    await session.stop();
  }
});
