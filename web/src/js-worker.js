// Runs one generated JavaScript program, as node runs it, in a worker of its own: the page ends an
// endless loop by ending the worker. The program sees what the generated text uses of node:
// console.log printing as node prints (util.inspect's formatting), process.stdout.write, and
// require("fs").readSync on descriptor 0 reading the standard-input box; an uncaught error is
// reported as node reports it with the program's source map, at Tavro places.
import { formatWithOptions } from 'node-inspect-extracted';
import { javascriptFailureReport } from './runtime-report.js';
import { OutputStream } from './output-stream.js';

const scriptName = 'tavro-program.js';

self.onmessage = (event) => {
  const { code, stdin, program } = event.data;
  const out = new OutputStream((text) => self.postMessage({ type: 'stdout', text }));
  const err = new OutputStream((text) => self.postMessage({ type: 'stderr', text }));
  const input = new TextEncoder().encode(stdin);
  let inputAt = 0;
  const printer = (stream) => (...args) => stream.write(formatWithOptions({}, ...args) + '\n');
  const console = { log: printer(out), info: printer(out), error: printer(err), warn: printer(err) };
  Object.defineProperty(self, 'console', { value: console, configurable: true, writable: true });

  class Buffer extends Uint8Array {
    static alloc(size) {
      return new Buffer(size);
    }
    static from(bytes) {
      return new Buffer(bytes);
    }
    toString(encoding) {
      return encoding === undefined || /^utf-?8$/i.test(encoding) ? new TextDecoder().decode(this) : super.toString();
    }
  }
  const fs = {
    readSync(fd, buffer, offset = 0, length = buffer.length - offset) {
      if (fd !== 0) throw new Error(`EBADF: bad file descriptor, read`);
      const count = Math.min(length, input.length - inputAt);
      buffer.set(input.subarray(inputAt, inputAt + count), offset);
      inputAt += count;
      return count;
    },
  };
  self.Buffer = Buffer;
  self.process = {
    stdout: { write: (text) => (out.write(String(text)), true) },
    stderr: { write: (text) => (err.write(String(text)), true) },
    argv: ['node', program.files[0] ?? 'main.tavro'],
    env: {},
    exitCode: undefined,
  };
  self.require = (name) => {
    if (name === 'fs' || name === 'node:fs') return fs;
    throw new Error(`Cannot find module '${name}'`);
  };

  let status = 0;
  try {
    (0, eval)(`${code}\n//# sourceURL=${scriptName}`);
  } catch (error) {
    status = 1;
    out.flush();
    const report = javascriptFailureReport(program, scriptName, error);
    err.write(report ?? `Uncaught ${error?.stack ?? String(error)}\n`);
  }
  out.flush();
  err.flush();
  self.postMessage({ type: 'exit', status });
};
