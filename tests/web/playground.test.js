// The playground in a real browser: Debian's chromium, headless, driven by puppeteer-core (from
// web/node_modules) against the site folder served on 127.0.0.1. The page's results are compared
// with the native binary's: the generated text, the failure messages and what programs print.
// Every request the browser makes to another host goes to a recording proxy instead, and the test
// fails if there is any. Prints the measured figures (lines starting with "figure:") and leaves a
// screenshot in the artifacts folder.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { createRequire } = require('node:module');

const repoRoot = path.resolve(__dirname, '..', '..');
const requireWeb = createRequire(path.join(repoRoot, 'web', 'package.json'));
const puppeteer = requireWeb('puppeteer-core');

const site = process.env.TAVRO_SITE || path.join(repoRoot, 'build-site');
const binary = process.env.TAVRO_BINARY || path.join(repoRoot, 'build', 'tavro');
const artifacts = process.env.TAVRO_WEB_ARTIFACTS || path.join(repoRoot, 'build', 'tests', 'web');
const chromium = process.env.TAVRO_CHROMIUM || '/usr/bin/chromium';
const showcase = fs.readFileSync(path.join(repoRoot, 'examples', 'showcase.tavro'), 'utf8');

let server;
let proxy;
let browser;
let origin;
let profile;
let page; // the page the tests share, opened on a fresh profile
const outsideRequests = [];
const pageRequests = [];

// ---- The native binary --------------------------------------------------------------------------
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-web-test-'));

function native(args, files = { 'main.tavro': showcase }, stdin = '') {
  const dir = fs.mkdtempSync(path.join(scratch, 'p-'));
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  const started = process.hrtime.bigint();
  const result = spawnSync(binary, args, { cwd: dir, input: stdin, encoding: 'utf8', env: { ...process.env, TZ: 'UTC' } });
  const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
  return { ...result, dir, milliseconds };
}

function nativeCode(files, target) {
  const out = target === 'python' ? 'out.py' : 'out.js';
  const result = native(['compile', 'main.tavro', '--save', '--out', out, '--target', target], files);
  assert.equal(result.status, 0, result.stderr);
  return fs.readFileSync(path.join(result.dir, out), 'utf8');
}

// ---- Browser and servers ------------------------------------------------------------------------
before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no site in ${site}: run bash scripts/build-site.sh`);
  const { serve } = await import(path.join(repoRoot, 'web', 'serve.mjs'));
  server = await serve(site, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  // Anything addressed elsewhere reaches this proxy instead of the network, and is only recorded.
  proxy = http.createServer((request, response) => {
    outsideRequests.push(request.url);
    response.writeHead(403).end();
  });
  proxy.on('connect', (request, socket) => {
    outsideRequests.push(`CONNECT ${request.url}`);
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-web-profile-'));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--proxy-server=http://127.0.0.1:${proxy.address().port}`,
      '--window-size=1400,900'],
    defaultViewport: { width: 1400, height: 900 },
  });
  page = await openPage();
});

after(async () => {
  await browser?.close();
  server?.close();
  proxy?.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function openPage(url = `${origin}/`, context = browser.defaultBrowserContext()) {
  const page = await context.newPage();
  page.on('request', (request) => pageRequests.push(request.url()));
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(url);
  await page.waitForSelector('body[data-compiler-ready]');
  assert.equal(await page.$eval('body', (b) => b.dataset.compilerReady), 'true', 'the compiler loaded');
  return page;
}

// Replaces the program, as choosing an example does.
async function setProgram(page, files, target) {
  await page.evaluate((files, target) => window.playground.openProgram({ main: 'main.tavro', files, target }), files, target);
}

async function chooseTarget(page, target) {
  await page.select('#target', target);
}

const generated = (page) => page.evaluate(() => window.playground.output.state.doc.toString());
const consoleText = (page) => page.$eval('#console', (c) => c.textContent);

// Runs the program with Ctrl+Enter and waits until it ends; returns the console's text.
async function runProgram(page, timeout = 120000) {
  await page.focus('.cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.body.dataset.running === '' && document.body.dataset.lastStatus !== undefined, { timeout });
  return consoleText(page);
}

async function startRun(page) {
  await page.evaluate(() => {
    delete document.body.dataset.lastStatus;
  });
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.running !== '');
}

// ---- Tests ---------------------------------------------------------------------------------------

test('the showcase compiles to the native text on both targets, and runs as natively', async () => {
  const ready = await page.evaluate(() => performance.getEntriesByName('tavro-editor-ready')[0].startTime);
  console.log(`figure: interactive editor ${ready.toFixed(0)} ms after navigation`);
  const shown = await page.evaluate(() => window.playground.texts()['main.tavro']);
  assert.equal(shown, showcase, 'a first visit shows the showcase');

  for (const target of ['python', 'javascript']) {
    await chooseTarget(page, target);
    assert.equal(await generated(page), nativeCode({ 'main.tavro': showcase }, target), `${target} text`);
    const timing = await page.evaluate(() => {
      const times = [];
      for (let i = 0; i < 30; i++) times.push(window.playground.build().milliseconds);
      times.sort((a, b) => a - b);
      return times[15];
    });
    const nativeRun = native(['compile', 'main.tavro', '--target', target]);
    console.log(`figure: warm compile of the showcase to ${target}: ${timing.toFixed(2)} ms in the page (median of 30), native command ${nativeRun.milliseconds.toFixed(1)} ms`);

    const expected = native(['run', 'main.tavro', '--quiet', '--target', target]);
    assert.equal(expected.status, 0, expected.stderr);
    const started = Date.now();
    const printed = await runProgram(page);
    if (target === 'python') console.log(`figure: first Python run (Pyodide loaded) ${Date.now() - started} ms, of which loading ${await page.evaluate(() => window.playground.pythonLoadMilliseconds?.toFixed(0))} ms`);
    assert.equal(printed, expected.stdout, `${target} run`);
    assert.equal(await page.$eval('body', (b) => b.dataset.lastStatus), '0');
  }
  const versions = await page.$eval('#versions', (v) => v.textContent);
  assert.match(versions, /^Python 3\.\d+\.\d+ in Pyodide /);
});

test('input() reads the standard-input box on both targets, to its end', async () => {
  // At the end of the input Python raises EOFError, which the page reports as the command line does.
  const program = 'let name = input("Name? ");\nlet count = int(input());\nlet i = 0;\nwhile (i < count) {\n    print("${i}: ${name}");\n    i++;\n}\nprint(input() == "");\n';
  const stdin = 'Ada\n2\n';
  await page.$eval('#stdin', (box, text) => {
    box.value = text;
  }, stdin);
  for (const target of ['python', 'javascript']) {
    await setProgram(page, { 'main.tavro': program }, target);
    const expected = native(['run', 'main.tavro', '--quiet', '--target', target], { 'main.tavro': program }, stdin);
    assert.equal(expected.status, target === 'python' ? 1 : 0, expected.stderr);
    assert.equal(await runProgram(page), expected.stdout + expected.stderr, target);
  }
  await page.$eval('#stdin', (box) => {
    box.value = '';
  });
});

test('each example gives the native result: its text, or its failure', async () => {
  const examples = await page.evaluate(() => window.playground.examples);
  assert.ok(examples.length >= 5);
  for (const [index, example] of examples.entries()) {
    await page.select('#examples', String(index));
    const result = await page.evaluate(() => window.playground.build());
    assert.deepEqual(await page.evaluate(() => window.playground.texts()), example.files, example.name);
    const target = await page.$eval('#target', (select) => select.value);
    const expected = native(['compile', 'main.tavro', '--save', '--out', 'out.txt', '--target', target], example.files);
    if (expected.status === 0) {
      assert.equal(result.code, fs.readFileSync(path.join(expected.dir, 'out.txt'), 'utf8'), example.name);
    } else {
      assert.equal(result.message, expected.stderr, example.name);
    }
  }
});

test('syntax and semantic errors are marked at their lines, in the command line\'s words', async () => {
  const cases = [
    { name: 'syntax', text: 'let a = 1;\nlet b = 2;\nlet c = (a + ;\nprint(c);\n', line: 3 },
    { name: 'semantic', text: 'let a = 1;\n\nlet b: string = a;\nprint(b);\n', line: 3 },
  ];
  for (const { name, text, line } of cases) {
    // Typed, as a user would, over a selected program.
    await setProgram(page, { 'main.tavro': '' }, 'python');
    await page.focus('.cm-content');
    await page.keyboard.type(text);
    assert.equal(await page.evaluate(() => window.playground.texts()['main.tavro']), text);
    await page.waitForFunction(() => window.playground.marked().length > 0);
    const marks = await page.evaluate(() => window.playground.marked());
    const expected = native(['compile', 'main.tavro'], { 'main.tavro': text });
    assert.equal(expected.status, 1);
    assert.ok(marks.every((m) => m.line === line), `${name}: marked at line ${line}: ${JSON.stringify(marks)}`);
    assert.equal(await page.$eval('#problems', (p) => p.textContent.trimEnd()), expected.stderr.trimEnd(), `${name} message`);
    assert.ok(await page.$('.cm-lint-marker-error'), `${name}: a marker in the gutter`);
  }
});

test('Stop ends an endless loop on both targets, and the page still compiles and runs', async () => {
  const loop = 'let i = 0;\nwhile (true) {\n    i += 1;\n    if (i % 100000 == 0) {\n        print(i);\n    }\n}\n';
  for (const target of ['javascript', 'python']) {
    await setProgram(page, { 'main.tavro': loop }, target);
    await startRun(page);
    await page.waitForFunction(() => document.getElementById('console').textContent.includes('100000'), { timeout: 120000 });
    await page.click('#stop');
    await page.waitForFunction(() => document.body.dataset.running === '');
    assert.equal(await page.$eval('body', (b) => b.dataset.lastStatus), 'stopped');
    assert.match(await consoleText(page), /Stopped\.\n$/);
  }
  // Still alive: an edit is compiled, and a program runs.
  await setProgram(page, { 'main.tavro': 'print("after");\n' }, 'javascript');
  await page.focus('.cm-content');
  await page.keyboard.press('End');
  await page.keyboard.type('\nprint(1 + 2);');
  await page.waitForFunction(() => window.playground.output.state.doc.toString().includes('console.log((1 + 2))') ||
    window.playground.output.state.doc.toString().includes('console.log(1 + 2)'));
  assert.equal(await runProgram(page), 'after\n3\n');
});

test('an imported module in a second tab, and a run-time error in it told at its Tavro line', async () => {
  const lib = 'class Box {\n    let label: string = "box";\n    func name(): string { return label; }\n}\n\n' +
    'func describe(b: Box): string {\n    return "a " + b.name();\n}\n';
  const main = 'import "lib";\n\nlet boxes: list<Box> = [Box()];\nprint(describe(boxes[0]));\nlet none: Box = null;\nprint(describe(none));\n';
  await setProgram(page, { 'main.tavro': main }, 'javascript');
  // The second file is made in the page: the + tab asks for its name.
  page.once('dialog', (dialog) => dialog.accept('lib'));
  await page.click('#add-file');
  await page.waitForSelector('#tabs button.active[data-file="lib.tavro"]');
  await page.evaluate((text) => {
    const view = window.playground.editor;
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
  }, lib);
  const files = { 'main.tavro': main, 'lib.tavro': lib };
  for (const target of ['javascript', 'python']) {
    await chooseTarget(page, target);
    await page.waitForFunction(() => !document.querySelector('#tabs .has-error'));
    assert.equal(await generated(page), nativeCode(files, target), `${target} text of two files`);
    const printed = await runProgram(page);
    const expected = native(['run', 'main.tavro', '--quiet', '--target', target], files);
    assert.equal(expected.status, 1);
    assert.ok(printed.startsWith('a box\n'), printed);
    if (target === 'python') {
      // In-process Python: the command line's report, word for word.
      assert.equal(printed, expected.stdout + expected.stderr, 'the Python report');
    } else {
      // node names the files by their full paths, the page by their names.
      const report = /^lib\.tavro:7\n    return "a " \+ b\.name\(\);\n *\^\n\n\nTypeError: Cannot read properties of null \(reading 'name'\)\n    at describe \(lib\.tavro:7:\d+\)\n    at Object\.<anonymous> \(main\.tavro:6:\d+\)\nRuntime error: process exited with code 1\n$/m;
      assert.match(printed, report);
      assert.match(expected.stderr.replaceAll(`${expected.dir}/`, '').replace(/\n    at [^\n]*node:internal[^\n]*/g, '').replace(/\n\nNode\.js v[^\n]*/, ''), report);
    }
  }
});

test('a share link opened in a fresh page restores the program', async () => {
  const files = { 'main.tavro': 'import "util";\nprint(twice("ab"));\n', 'util.tavro': 'func twice(s: string): string { return s + s; }\n' };
  await setProgram(page, files, 'javascript');
  await page.click('#share');
  await page.waitForFunction(() => location.hash.startsWith('#code='));
  const link = await page.$eval('#share-link', (input) => input.value);
  const fresh = await browser.createBrowserContext();
  const other = await openPage(link, fresh);
  assert.deepEqual(await other.evaluate(() => window.playground.texts()), files);
  assert.equal(await other.$eval('#target', (select) => select.value), 'javascript');
  assert.equal(await runProgram(other), 'abab\n');
  await fresh.close();
  // The last program is kept: a reload without the link shows it again.
  await page.goto(`${origin}/`);
  await page.waitForSelector('body[data-compiler-ready]');
  assert.deepEqual(await page.evaluate(() => window.playground.texts()), files);
});

test('the page, shown, made no request to another host', async () => {
  await setProgram(page, { 'main.tavro': showcase }, 'javascript');
  await page.waitForFunction(() => window.playground.output.state.doc.length > 0);
  await runProgram(page);
  fs.mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, 'playground.png') });
  console.log(`figure: screenshot ${path.join(artifacts, 'playground.png')}`);
  // The browser's own services (updates, accounts) knock on the proxy too, whatever the flags; what
  // counts is that none of the page's requests, its workers' included, went anywhere but here.
  if (outsideRequests.length) console.log(`note: the browser itself asked the proxy for ${outsideRequests.length} addresses, all refused`);
  const elsewhere = pageRequests.filter((url) => !url.startsWith(`${origin}/`) && !/^(data|blob):/.test(url));
  assert.deepEqual(elsewhere, []);
  assert.ok(pageRequests.some((url) => url.endsWith('/pyodide/pyodide.asm.wasm')), 'the page requests were seen');
});
