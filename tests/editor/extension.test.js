// The editor extension in editors/vscode: its manifest, language configuration and grammar fit
// together, and activating extension.js starts `tavro lsp` through the language client with the
// binary from the `tavro.server.path` setting. The editor and the language client are stand-ins
// here (the extension's own npm dependencies are not installed in CI); the language server is
// tested with a real client elsewhere.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const Module = require('module');

const { repoRoot } = require('./textmate');

const extensionDir = path.join(repoRoot, 'editors', 'vscode');
const readJson = (relative) => JSON.parse(fs.readFileSync(path.join(extensionDir, relative), 'utf8'));

test('the manifest contributes the language, its configuration and its grammar', () => {
  const manifest = readJson('package.json');
  const [language] = manifest.contributes.languages;
  assert.strictEqual(language.id, 'tavro');
  assert.deepStrictEqual(language.extensions, ['.tavro']);
  const [grammarEntry] = manifest.contributes.grammars;
  assert.strictEqual(grammarEntry.language, 'tavro');
  const grammar = readJson(grammarEntry.path);
  assert.strictEqual(grammar.scopeName, grammarEntry.scopeName);
  assert.ok(manifest.activationEvents.includes('onLanguage:tavro'));
  assert.ok(fs.existsSync(path.join(extensionDir, manifest.main)));
  assert.ok(manifest.dependencies['vscode-languageclient']);
  assert.strictEqual(manifest.contributes.configuration.properties['tavro.server.path'].default, 'tavro');

  const configuration = readJson(language.configuration);
  assert.deepStrictEqual(configuration.comments, { lineComment: '//', blockComment: ['/*', '*/'] });
  assert.deepStrictEqual(configuration.brackets, [['{', '}'], ['[', ']'], ['(', ')']]);
  const closing = Object.fromEntries(configuration.autoClosingPairs.map((pair) => [pair.open, pair.close]));
  for (const [open, close] of [['{', '}'], ['[', ']'], ['(', ')'], ['"', '"'], ["'", "'"]]) {
    assert.strictEqual(closing[open], close, `auto-closing ${open}`);
  }
  for (const pattern of Object.values(configuration.indentationRules)) new RegExp(pattern);
  assert.ok(new RegExp(`^(?:${configuration.wordPattern})$`).test('type_of2'));
});

// Loads extension.js with stand-ins for the editor API and the language client, and records what
// the client is asked to start.
function loadExtension(settings, workspaceFolder, { withClient = true } = {}) {
  const started = [];
  const messages = [];
  const handlers = { commands: {}, configuration: [] };
  const vscode = {
    workspace: {
      getConfiguration: (section) => ({ get: (key) => settings[`${section}.${key}`] }),
      workspaceFolders: workspaceFolder ? [{ uri: { fsPath: workspaceFolder } }] : undefined,
      createFileSystemWatcher: (glob) => ({ glob }),
      onDidChangeConfiguration: (handler) => handlers.configuration.push(handler),
    },
    commands: { registerCommand: (name, handler) => { handlers.commands[name] = handler; } },
    window: { showErrorMessage: (text) => messages.push(text) },
  };
  class LanguageClient {
    constructor(id, name, serverOptions, clientOptions) {
      Object.assign(this, { id, name, serverOptions, clientOptions, running: false });
    }
    async start() {
      if (settings.fail) throw new Error('spawn failed');
      this.running = true;
      started.push(this);
    }
    async stop() { this.running = false; }
  }
  const stubs = {
    vscode,
    'vscode-languageclient/node': { LanguageClient, TransportKind: { stdio: 0, ipc: 1 } },
  };
  const originalLoad = Module._load;
  Module._load = function load(request, parent, isMain) {
    if (request === 'vscode-languageclient/node' && !withClient) throw new Error(`Cannot find module '${request}'`);
    if (Object.hasOwn(stubs, request)) return stubs[request];
    return originalLoad.call(this, request, parent, isMain);
  };
  const file = path.join(extensionDir, 'extension.js');
  try {
    delete require.cache[require.resolve(file)];
    return { extension: require(file), started, messages, handlers };
  } finally {
    Module._load = originalLoad;
  }
}

test('activation starts "tavro lsp" over standard input and output for .tavro documents', async () => {
  const { extension, started } = loadExtension({}, undefined);
  await extension.activate({ subscriptions: [] });
  assert.strictEqual(started.length, 1);
  const [client] = started;
  assert.strictEqual(client.id, 'tavro');
  assert.deepStrictEqual(client.serverOptions, { command: 'tavro', args: ['lsp'], transport: 0 });
  assert.ok(client.clientOptions.documentSelector.some((s) => s.language === 'tavro' && s.scheme === 'file'));
  await extension.deactivate();
  assert.strictEqual(client.running, false);
});

test('the binary comes from tavro.server.path, a relative path from the workspace folder', async () => {
  const cases = [
    [{ 'tavro.server.path': '/opt/tavro/bin/tavro' }, '/home/ada/project', '/opt/tavro/bin/tavro'],
    [{ 'tavro.server.path': 'build/tavro' }, '/home/ada/project', path.join('/home/ada/project', 'build/tavro')],
    [{ 'tavro.server.path': 'tavro-dev' }, '/home/ada/project', 'tavro-dev'],
    [{ 'tavro.server.path': '  ' }, undefined, 'tavro'],
  ];
  for (const [settings, folder, command] of cases) {
    const { extension, started } = loadExtension(settings, folder);
    await extension.activate({ subscriptions: [] });
    assert.strictEqual(started[0].serverOptions.command, command, JSON.stringify(settings));
    await extension.deactivate();
  }
});

test('a changed setting restarts the server; a binary that cannot start is reported', async () => {
  const settings = { 'tavro.server.path': 'tavro' };
  const { extension, started, handlers, messages } = loadExtension(settings, undefined);
  await extension.activate({ subscriptions: [] });
  settings['tavro.server.path'] = '/new/tavro';
  for (const handler of handlers.configuration) {
    await handler({ affectsConfiguration: (section) => section === 'tavro.server' });
  }
  await new Promise((resolve) => setImmediate(resolve));
  assert.strictEqual(started.length, 2);
  assert.strictEqual(started[0].running, false);
  assert.strictEqual(started[1].serverOptions.command, '/new/tavro');

  settings.fail = true;
  await handlers.commands['tavro.restartServer']();
  assert.strictEqual(messages.length, 1);
  assert.match(messages[0], /cannot start the language server "\/new\/tavro lsp" \(spawn failed\)/);
});

test('without its npm dependency the extension says what to install and starts nothing', async () => {
  const { extension, started, messages } = loadExtension({}, undefined, { withClient: false });
  await extension.activate({ subscriptions: [] });
  assert.strictEqual(started.length, 0);
  assert.match(messages[0], /language client is missing.*npm install/);
  assert.strictEqual(extension.deactivate(), undefined);
});
