// The protocol's life cycle and what the server does with messages no editor should send: each
// gets the protocol's error reply or is ignored, and the server keeps answering.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const { spawn } = require('child_process');

const { rpc, protocol, binary, writeProgram, positionOf, startSession } = require('./session');

// The server with the client library's framing on both sides, every message it sends collected,
// and the raw input stream at hand for bytes no library would write.
class RawSession {
  constructor() {
    this.child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.exited = new Promise((resolve) => this.child.on('exit', (code) => resolve(code)));
    this.messages = [];
    this.waiters = [];
    this.reader = new rpc.StreamMessageReader(this.child.stdout);
    this.writer = new rpc.StreamMessageWriter(this.child.stdin);
    this.reader.listen((message) => {
      this.messages.push(message);
      this.waiters = this.waiters.filter((waiter) => !waiter());
    });
    this.nextId = 1000;
  }

  // Resolves with the first message (from `from` on) that `accept` takes.
  waitFor(accept, from = 0, ms = 10000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = this.messages.slice(from).find(accept);
        if (found) {
          clearTimeout(timer);
          resolve(found);
        }
        return Boolean(found);
      };
      const timer = setTimeout(() => reject(new Error('no such message; got ' + JSON.stringify(this.messages.slice(from)))), ms);
      if (!check()) this.waiters.push(check);
    });
  }

  send(message) {
    return this.writer.write({ jsonrpc: '2.0', ...message });
  }

  async request(method, params) {
    const id = this.nextId++;
    const from = this.messages.length;
    await this.send({ id, method, params });
    return this.waitFor((m) => m.id === id, from);
  }

  // Raw bytes: a body framed with its true length, or exactly the bytes given.
  framed(body) {
    const bytes = Buffer.isBuffer(body) ? body : Buffer.from(body, 'utf8');
    this.child.stdin.write(Buffer.concat([Buffer.from(`Content-Length: ${bytes.length}\r\n\r\n`), bytes]));
  }
  raw(bytes) {
    this.child.stdin.write(bytes);
  }
}

test('requests before initialize are refused; shutdown then exit ends with status 0', async () => {
  const session = new RawSession();
  const early = await session.request('textDocument/hover', { textDocument: { uri: 'file:///x.tavro' }, position: { line: 0, character: 0 } });
  assert.strictEqual(early.error.code, -32002);
  const initialized = await session.request('initialize', { processId: null, rootUri: null, capabilities: {} });
  const capabilities = initialized.result.capabilities;
  assert.deepStrictEqual(capabilities.textDocumentSync, { openClose: true, change: 1, save: false });
  assert.strictEqual(capabilities.hoverProvider, true);
  assert.strictEqual(capabilities.definitionProvider, true);
  assert.strictEqual(capabilities.documentSymbolProvider, true);
  assert.strictEqual(capabilities.documentFormattingProvider, true);
  assert.deepStrictEqual(capabilities.completionProvider.triggerCharacters, ['.']);
  assert.strictEqual((await session.request('initialize', {})).error.code, -32600);
  assert.strictEqual((await session.request('shutdown')).result, null);
  assert.strictEqual((await session.request('textDocument/documentSymbol', { textDocument: { uri: 'file:///x' } })).error.code, -32600);
  await session.send({ method: 'exit' });
  assert.strictEqual(await session.exited, 0);
});

test('exit without shutdown ends with status 1, and so does the end of the input', async () => {
  const first = await startSession();
  await first.connection.sendNotification(protocol.ExitNotification.type);
  assert.deepStrictEqual(await first.exited, { code: 1, signal: null });
  first.connection.dispose();

  const second = new RawSession();
  await second.request('initialize', { processId: null, rootUri: null, capabilities: {} });
  second.child.stdin.end();
  assert.strictEqual(await second.exited, 1);
});

test('hostile messages get their error reply or are ignored, and the server keeps serving', async () => {
  const program = writeProgram({
    'main.tavro': 'import "lib";\nlet total: int = twice(2);\nprint(total);\n',
    'lib.tavro': 'func twice(n: int): int { return n * 2; }\n',
  });
  const main = program.uri('main.tavro');
  const session = new RawSession();
  await session.request('initialize', { processId: null, rootUri: null, capabilities: {} });
  await session.send({ method: 'initialized', params: {} });
  await session.send({ method: 'textDocument/didOpen', params: { textDocument: { uri: main, languageId: 'tavro', version: 1, text: program.text('main.tavro') } } });

  const isError = (code) => (m) => m.error && m.error.code === code && m.id === null;
  const replyTo = (id) => (m) => m.id === id;
  const cases = [
    { name: 'malformed JSON', act: (s) => s.framed('{"jsonrpc": "2.0", "id": 1, "method": '), expect: isError(-32700) },
    { name: 'a body that is not an object', act: (s) => s.framed('[1, 2, 3]'), expect: isError(-32600) },
    { name: 'a header without Content-Length', act: (s) => s.raw('Content-Type: x\r\n\r\n'), expect: isError(-32700) },
    { name: 'a Content-Length that is no number', act: (s) => s.raw('Content-Length: many\r\n\r\n'), expect: isError(-32700) },
    {
      name: 'bytes that are not UTF-8 inside the JSON',
      act: (s) => s.framed(Buffer.concat([Buffer.from('{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///bad.tavro","languageId":"tavro","version":1,"text":"let x = \''), Buffer.from([0xff, 0xfe]), Buffer.from('\';"}}}')])),
      expect: isError(-32700),
    },
    {
      name: 'an unknown request',
      act: (s) => s.send({ id: 'odd', method: 'tavro/unknown', params: {} }),
      expect: (m) => m.id === 'odd' && m.error.code === -32601,
    },
    {
      name: 'a request with a position of the wrong type',
      act: (s) => s.send({ id: 7, method: 'textDocument/hover', params: { textDocument: { uri: main }, position: { line: 'one', character: 0 } } }),
      expect: (m) => m.id === 7 && m.error.code === -32602,
    },
    {
      name: 'a request without params',
      act: (s) => s.send({ id: 8, method: 'textDocument/definition' }),
      expect: (m) => m.id === 8 && m.error.code === -32602,
    },
    {
      name: 'a hover far outside the text',
      act: (s) => s.send({ id: 9, method: 'textDocument/hover', params: { textDocument: { uri: main }, position: { line: 9999, character: 3 } } }),
      expect: (m) => m.id === 9 && m.result === null,
    },
    {
      name: 'a hover beyond the end of a line and at a negative place',
      act: (s) => {
        s.send({ id: 10, method: 'textDocument/hover', params: { textDocument: { uri: main }, position: { line: 0, character: 500 } } });
        s.send({ id: 11, method: 'textDocument/completion', params: { textDocument: { uri: main }, position: { line: -1, character: -1 } } });
      },
      expect: (m) => m.id === 11 && Array.isArray(m.result) && m.result.length === 0,
    },
    {
      name: 'requests about a document that is not open',
      act: (s) => s.send({ id: 12, method: 'textDocument/documentSymbol', params: { textDocument: { uri: 'file:///nowhere/x.tavro' } } }),
      expect: (m) => m.id === 12 && Array.isArray(m.result) && m.result.length === 0,
    },
    { name: 'an unknown notification and changes to unknown documents', act: (s) => {
      s.send({ method: 'tavro/whatever', params: [1] });
      s.send({ method: 'textDocument/didChange', params: { textDocument: { uri: 'file:///never/opened.tavro', version: 2 }, contentChanges: [{ text: 'x' }] } });
      s.send({ method: 'textDocument/didChange', params: 'garbage' });
    }, expect: null },
    {
      name: 'a response id of the wrong type',
      act: (s) => s.send({ id: { nested: true }, method: 'shutdown' }),
      expect: isError(-32600),
    },
  ];
  try {
    for (const c of cases) {
      const from = session.messages.length;
      await c.act(session);
      if (c.expect) await session.waitFor(c.expect, from).catch((e) => assert.fail(`${c.name}: ${e.message}`));
      // Still serving: the document's symbols are there.
      const symbols = await session.request('textDocument/documentSymbol', { textDocument: { uri: main } });
      assert.deepStrictEqual(symbols.result.map((s) => s.name), ['total'], c.name);
    }

    // The imported file is deleted while the document is open: the next check says so.
    fs.rmSync(program.path('lib.tavro'));
    const from = session.messages.length;
    await session.send({ method: 'textDocument/didChange', params: { textDocument: { uri: main, version: 2 }, contentChanges: [{ text: program.text('main.tavro') + '\n' }] } });
    const published = await session.waitFor((m) => m.method === 'textDocument/publishDiagnostics' && m.params.uri === main && m.params.diagnostics.length > 0, from);
    assert.strictEqual(published.params.diagnostics[0].message, "Module not found: 'lib'");
    const symbols = await session.request('textDocument/documentSymbol', { textDocument: { uri: main } });
    assert.deepStrictEqual(symbols.result.map((s) => s.name), ['total']);

    assert.strictEqual((await session.request('shutdown')).result, null);
    await session.send({ method: 'exit' });
    assert.strictEqual(await session.exited, 0);
  } finally {
    program.remove();
  }
});
