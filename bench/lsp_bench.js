// The language server under load, through a real client (the npm packages of tests/node):
//   - the time from a change of a 10,000-line document to its published diagnostics, with the
//     change delay set to 0 so that the figure is the server's own work (an editor waits the
//     configured delay, 200 ms by default, on top);
//   - the resident memory of a server holding ten such documents, each checked;
//   - the time a hover and a member completion near the end of such a document take.
// Run after building (and scripts/setup-node.sh): node bench/lsp_bench.js [path/to/tavro] [changes]
'use strict';

const path = require('path');
const fs = require('fs');
const { spawn } = require('child_process');
const { createRequire } = require('module');

const repoRoot = path.resolve(__dirname, '..');
const requireThere = createRequire(path.join(repoRoot, 'tests', 'node', 'package.json'));
const rpc = requireThere('vscode-jsonrpc/node');
const protocol = requireThere('vscode-languageserver-protocol');

const binary = process.argv[2] || path.join(repoRoot, 'build', 'tavro');
const changes = Number(process.argv[3] || 20);

// About 10,000 lines: classes, functions with loops and branches, top-level variables.
function program(seed) {
  const lines = [];
  for (let i = 0; lines.length < 10000; i++) {
    lines.push(
      `class C${i} {`,
      `    let value: int = ${i + seed};`,
      '    func get(): int { return value; }',
      '}',
      `func f${i}(a: int, b: list<int>): int {`,
      '    let total = a;',
      '    for (x in b) {',
      `        total += x * ${i};`,
      '    }',
      '    if (total > 100) {',
      '        return total - 1;',
      '    }',
      '    return total;',
      '}',
      `let v${i}: int = f${i}(1, [1, 2, 3]) + C${i}().get();`,
    );
  }
  return lines.join('\n') + '\n';
}

function residentKiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number((status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm')) || [0, 0])[1]);
  return { rss: field('VmRSS'), peak: field('VmHWM') };
}

async function main() {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createMessageConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin),
  );
  const waiting = new Map();
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
    const resolve = waiting.get(params.uri);
    if (resolve) {
      waiting.delete(params.uri);
      resolve(params.diagnostics);
    }
  });
  connection.listen();
  await connection.sendRequest(protocol.InitializeRequest.type, {
    processId: process.pid,
    rootUri: null,
    capabilities: {},
    initializationOptions: { debounceMilliseconds: 0 },
  });
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  const published = (uri) => new Promise((resolve) => waiting.set(uri, resolve));

  const before = residentKiB(child.pid);
  const uris = [];
  for (let d = 0; d < 10; d++) {
    const uri = `file:///bench/doc${d}.tavro`;
    uris.push(uri);
    const done = published(uri);
    await connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {
      textDocument: { uri, languageId: 'tavro', version: 1, text: program(d) },
    });
    await done;
  }
  const holding = residentKiB(child.pid);

  // Alternate between a type error near the end and the valid text.
  const valid = program(0);
  const broken = valid.replace(/let v(\d+): int = f\1\(1, \[1, 2, 3\]\) \+ C\1\(\)\.get\(\);\n$/, 'let late: int = "text";\n');
  const times = [];
  for (let i = 0; i < changes; i++) {
    const done = published(uris[0]);
    const start = process.hrtime.bigint();
    await connection.sendNotification(protocol.DidChangeTextDocumentNotification.type, {
      textDocument: { uri: uris[0], version: i + 2 },
      contentChanges: [{ text: i % 2 ? valid : broken }],
    });
    const diagnostics = await done;
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (diagnostics.length !== (i % 2 ? 0 : 1)) throw new Error('unexpected diagnostics: ' + JSON.stringify(diagnostics));
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`document: ${valid.split('\n').length - 1} lines, ${valid.length} bytes`);
  console.log(`change to published diagnostics: median ${median.toFixed(1)} ms, min ${times[0].toFixed(1)} ms, max ${times[times.length - 1].toFixed(1)} ms (${changes} changes)`);
  console.log(`server memory: ${(before.rss / 1024).toFixed(1)} MiB at start, ${(holding.rss / 1024).toFixed(1)} MiB resident holding ten checked documents (peak ${(residentKiB(child.pid).peak / 1024).toFixed(1)} MiB)`);

  // Requests about a place near the end of the document, answered from its latest check.
  const lines = valid.split('\n');
  const last = lines.length - 2;
  const timed = async (request, params) => {
    const samples = [];
    for (let i = 0; i < 9; i++) {
      const start = process.hrtime.bigint();
      const answer = await connection.sendRequest(request, params);
      samples.push(Number(process.hrtime.bigint() - start) / 1e6);
      if (answer === null || answer.length === 0) throw new Error('no answer to ' + request.method);
    }
    return samples.sort((a, b) => a - b)[4].toFixed(1);
  };
  const hoverMs = await timed(protocol.HoverRequest.type, { textDocument: { uri: uris[0] }, position: { line: last, character: 5 } });
  const withDot = valid.replace(/\n$/, '\nlet probe = C0();\nprobe.\n');
  await connection.sendNotification(protocol.DidChangeTextDocumentNotification.type, {
    textDocument: { uri: uris[0], version: 1000 },
    contentChanges: [{ text: withDot }],
  });
  const completionMs = await timed(protocol.CompletionRequest.type, { textDocument: { uri: uris[0] }, position: { line: last + 2, character: 6 } });
  console.log(`hover: median ${hoverMs} ms; completion after a dot: median ${completionMs} ms`);

  await connection.sendRequest(protocol.ShutdownRequest.type);
  await connection.sendNotification(protocol.ExitNotification.type);
  connection.dispose();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
