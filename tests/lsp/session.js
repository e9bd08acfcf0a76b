// A client session with `tavro lsp`: the real binary started as an editor starts it, spoken to
// through vscode-jsonrpc and the protocol types of vscode-languageserver-protocol. Also the
// fixtures: programs written to a temporary folder, addressed by file URIs.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { createRequire } = require('module');
const { pathToFileURL } = require('url');

const repoRoot = path.resolve(__dirname, '..', '..');
const requireThere = createRequire(path.join(repoRoot, 'tests', 'node', 'package.json'));
const rpc = requireThere('vscode-jsonrpc/node');
const protocol = requireThere('vscode-languageserver-protocol');

const binary = process.env.TAVRO_BINARY || path.join(repoRoot, 'build', 'tavro');

// Writes `files` ({relative path: text}) under a new temporary folder.
function writeProgram(files) {
  const root = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-lsp-')));
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
    fs.writeFileSync(path.join(root, name), text);
  }
  return {
    root,
    path: (name) => path.join(root, name),
    uri: (name) => pathToFileURL(path.join(root, name)).href,
    text: (name) => fs.readFileSync(path.join(root, name), 'utf8'),
    remove: () => fs.rmSync(root, { recursive: true, force: true }),
  };
}

// The protocol position of the `occurrence`-th (from 0) appearance of `needle` in `text`, plus
// `offset` UTF-16 units: what an editor computes, JavaScript strings being UTF-16 already.
function positionOf(text, needle, occurrence = 0, offset = 0) {
  let at = -1;
  for (let i = 0; i <= occurrence; i++) {
    at = text.indexOf(needle, at + 1);
    if (at < 0) throw new Error(`'${needle}' (occurrence ${occurrence}) not in the text`);
  }
  at += offset;
  const before = text.slice(0, at);
  const line = before.split('\n').length - 1;
  return { line, character: at - (before.lastIndexOf('\n') + 1) };
}

class Session {
  constructor(options = {}) {
    this.child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.child.stderr.on('data', (chunk) => (this.stderr += chunk));
    this.exited = new Promise((resolve) => this.child.on('exit', (code, signal) => resolve({ code, signal })));
    this.connection = rpc.createMessageConnection(
      new rpc.StreamMessageReader(this.child.stdout),
      new rpc.StreamMessageWriter(this.child.stdin),
    );
    // The latest diagnostics of each URI, and everyone waiting for a change of them.
    this.diagnostics = new Map();
    this.waiters = [];
    this.connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
      this.diagnostics.set(params.uri, params.diagnostics);
      this.waiters = this.waiters.filter((waiter) => !waiter());
    });
    this.connection.listen();
    this.options = options;
  }

  async initialize() {
    const result = await this.connection.sendRequest(protocol.InitializeRequest.type, {
      processId: process.pid,
      rootUri: null,
      capabilities: {},
      initializationOptions: { debounceMilliseconds: this.options.debounce ?? 10 },
    });
    await this.connection.sendNotification(protocol.InitializedNotification.type, {});
    return result;
  }

  // Resolves with the diagnostics of `uri` once `accept` takes them (rejects after `ms`).
  diagnosticsOf(uri, accept = () => true, ms = 10000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const current = this.diagnostics.get(uri);
        if (current !== undefined && accept(current)) {
          clearTimeout(timer);
          resolve(current);
          return true;
        }
        return false;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((waiter) => waiter !== check);
        reject(new Error(`no accepted diagnostics for ${uri}; latest: ${JSON.stringify(this.diagnostics.get(uri))}`));
      }, ms);
      if (!check()) this.waiters.push(check);
    });
  }

  // Forgets what was published for `uri`, so that the next diagnosticsOf waits for a new message.
  forget(uri) {
    this.diagnostics.delete(uri);
  }

  open(uri, text, version = 1) {
    this.forget(uri);
    return this.connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {
      textDocument: { uri, languageId: 'tavro', version, text },
    });
  }

  change(uri, text, version) {
    this.forget(uri);
    return this.connection.sendNotification(protocol.DidChangeTextDocumentNotification.type, {
      textDocument: { uri, version },
      contentChanges: [{ text }],
    });
  }

  close(uri) {
    this.forget(uri);
    return this.connection.sendNotification(protocol.DidCloseTextDocumentNotification.type, { textDocument: { uri } });
  }

  hover(uri, position) {
    return this.connection.sendRequest(protocol.HoverRequest.type, { textDocument: { uri }, position });
  }

  definition(uri, position) {
    return this.connection.sendRequest(protocol.DefinitionRequest.type, { textDocument: { uri }, position });
  }

  completion(uri, position) {
    return this.connection.sendRequest(protocol.CompletionRequest.type, {
      textDocument: { uri },
      position,
      context: { triggerKind: 2, triggerCharacter: '.' },
    });
  }

  formatting(uri) {
    return this.connection.sendRequest(protocol.DocumentFormattingRequest.type, {
      textDocument: { uri },
      options: { tabSize: 4, insertSpaces: true },
    });
  }

  symbols(uri) {
    return this.connection.sendRequest(protocol.DocumentSymbolRequest.type, { textDocument: { uri } });
  }

  // shutdown, then exit; resolves with the process's exit.
  async stop() {
    await this.connection.sendRequest(protocol.ShutdownRequest.type);
    await this.connection.sendNotification(protocol.ExitNotification.type);
    const exit = await this.exited;
    this.connection.dispose();
    return exit;
  }
}

async function startSession(options) {
  const session = new Session(options);
  await session.initialize();
  return session;
}

module.exports = { rpc, protocol, binary, writeProgram, positionOf, Session, startSession };
