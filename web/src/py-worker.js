// Runs generated Python programs with Pyodide, loaded from the site's own pyodide/ folder the
// first time a Python program runs (the page starts this worker only then). Each program runs as
// __main__ in a fresh namespace with the standard-input box as its standard input; an uncaught
// error is reported as `tavro run` reports an error of a program run in-process, at Tavro places.
// The page ends an endless loop by ending the worker (and starts a new one for the next run).
import { pythonFailureReport } from './runtime-report.js';
import { OutputStream } from './output-stream.js';

const runner = `
def _tavro_run(code, name):
    import linecache, sys, traceback
    namespace = {"__name__": "__main__", "__builtins__": __builtins__}
    try:
        exec(compile(code, name, "exec"), namespace)
        return None
    except SystemExit as exit:
        return ("exit", "", str(exit.code if exit.code is not None else 0), "")
    except BaseException as error:
        linecache.cache[name] = (len(code), None, code.splitlines(True), name)
        kind = ("value" if isinstance(error, ValueError) else
                "file" if isinstance(error, FileNotFoundError) else "failure")
        text = "".join(traceback.format_exception(type(error), error, error.__traceback__))
        return (kind, type(error).__name__, str(error), text)
    finally:
        for stream in (sys.stdout, sys.stderr):
            try:
                stream.flush()
            except Exception:
                pass
`;

let pyodide = null;
let stdinBytes = new Uint8Array();
let stdinAt = 0;
let out = new OutputStream((text) => self.postMessage({ type: 'stdout', text }));
let err = new OutputStream((text) => self.postMessage({ type: 'stderr', text }));
const decoder = { out: new TextDecoder(), err: new TextDecoder() };

async function start() {
  const started = performance.now();
  const base = new URL('./pyodide/', self.location.href).href;
  const { loadPyodide } = await import(/* webpackIgnore: true */ base + 'pyodide.mjs');
  pyodide = await loadPyodide({ indexURL: base, packages: [], fullStdLib: false, checkAPIVersion: true });
  pyodide.setStdout({ write: (bytes) => (out.write(decoder.out.decode(bytes, { stream: true })), bytes.length) });
  pyodide.setStderr({ write: (bytes) => (err.write(decoder.err.decode(bytes, { stream: true })), bytes.length) });
  pyodide.setStdin({
    read(buffer) {
      const count = Math.min(buffer.length, stdinBytes.length - stdinAt);
      buffer.set(stdinBytes.subarray(stdinAt, stdinAt + count));
      stdinAt += count;
      return count;
    },
  });
  pyodide.runPython(runner);
  const version = pyodide.runPython('import sys; sys.version.split()[0]');
  self.postMessage({ type: 'ready', version, milliseconds: performance.now() - started });
}

const ready = start().catch((error) => {
  self.postMessage({ type: 'stderr', text: `Python could not be loaded: ${error?.message ?? error}\n` });
  self.postMessage({ type: 'exit', status: 1, loadFailed: true });
});

self.onmessage = async (event) => {
  await ready;
  if (!pyodide) return;
  const { code, stdin, program } = event.data;
  out = new OutputStream((text) => self.postMessage({ type: 'stdout', text }));
  err = new OutputStream((text) => self.postMessage({ type: 'stderr', text }));
  stdinBytes = new TextEncoder().encode(stdin);
  stdinAt = 0;
  const fileName = program.files[0] ?? 'main.tavro';
  // With a final line feed, the interpreters before 3.13 and after agree where the carets of the
  // last line's traceback stand.
  const source = code.endsWith('\n') ? code : `${code}\n`;
  const result = pyodide.globals.get('_tavro_run')(source, fileName);
  const outcome = result?.toJs ? result.toJs() : result;
  result?.destroy?.();
  out.flush();
  let status = 0;
  if (outcome) {
    const [kind, type, text, traceback] = outcome;
    status = 1;
    if (kind === 'exit') {
      status = Number(text) || 0;
    } else if (kind === 'value') {
      err.write(`Argument error: ${text}\n`);
    } else if (kind === 'file') {
      err.write(`File error: ${text}\n`);
    } else {
      const message = text ? `${type}: ${text}` : type;
      err.write(pythonFailureReport({ ...program, code: source }, fileName, message, traceback) ?? traceback);
    }
  }
  err.flush();
  self.postMessage({ type: 'exit', status });
};
