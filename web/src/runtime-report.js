// Run-time errors told at the Tavro source, as `tavro run` tells them: for Python the report the
// command line prints for a program run in-process (the Tavro place and the error, the line with a
// marker under the failing part, then the program's frames), for JavaScript what node prints for an
// uncaught error with the program's source map (the Tavro place, the line and a caret, the error
// and its stack at Tavro places). Both read the build's location table: `lines[i]` is where
// generated line i+1 came from, [file number, line] or [file number, line, column], or null.

// `program`: { code, files: [names], sources: {name: text}, lines }.

function splitLines(text) {
  const lines = text.split('\n');
  if (lines.length && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

function codePoints(text) {
  return [...text].length;
}

function sourceLine(text, line) {
  const lines = text.split('\n');
  const found = lines[line - 1] ?? '';
  return found.endsWith('\r') ? found.slice(0, -1) : found;
}

// Where generated line `generated` (from 1) came from: {file, name, line, column} or null.
export function tavroPlace(program, generated) {
  const entry = program.lines?.[generated - 1];
  if (!entry || entry[0] >= program.files.length) return null;
  const name = program.files[entry[0]];
  const text = program.sources[name] ?? '';
  // The statement's column; without one in the table, the line's first non-blank.
  const column = entry[2] ?? (sourceLine(text, entry[1]).search(/[^ \t]/) + 1 || 1);
  return { file: entry[0], name, line: entry[1], column, text };
}

// ---- Python --------------------------------------------------------------------------------------

function isCaretLine(line) {
  return /^[ ^~]*$/.test(line) && line.includes('^');
}

function leadingBlanks(text) {
  return /^[ \t]*/.exec(text)[0].length;
}

// The frames of the last traceback in the text (the one that ended the program).
function programFrames(traceback, fileName, generatedLines, finalLineFeed) {
  const lines = splitLines(traceback);
  let start = lines.length;
  for (let i = lines.length - 1; i >= 0; i--) {
    if (lines[i].startsWith('Traceback (most recent call last):')) {
      start = i + 1;
      break;
    }
  }
  const ownPrefix = `  File "${fileName}", line `;
  const frames = [];
  for (let i = start; i < lines.length; i++) {
    const line = lines[i];
    if (line.startsWith('  [Previous line repeated') && frames.length) {
      frames[frames.length - 1].repeated = line.slice(2);
      continue;
    }
    if (!line.startsWith('  File "')) continue;
    const frame = { inProgram: false, generatedLine: 0, name: '', hasColumns: false, first: 0, end: 0, repeated: '' };
    if (line.startsWith(ownPrefix)) {
      const match = /^(\d+), in (.*)$/.exec(line.slice(ownPrefix.length));
      if (match) {
        frame.inProgram = true;
        frame.generatedLine = Number(match[1]);
        frame.name = match[2];
      }
    }
    if (i + 1 < lines.length && lines[i + 1].startsWith('    ') && !isCaretLine(lines[i + 1])) {
      if (i + 2 < lines.length && isCaretLine(lines[i + 2]) && frame.inProgram &&
          frame.generatedLine >= 1 && frame.generatedLine <= generatedLines.length) {
        const caret = lines[i + 2];
        const first = caret.search(/[^ ]/);
        const last = caret.trimEnd().length - 1;
        const generated = generatedLines[frame.generatedLine - 1];
        // The interpreter quotes the line without its indentation; the last line of a text
        // without a final line feed moves its carets one place to the right.
        const shift = 4 + (frame.generatedLine === generatedLines.length && !finalLineFeed ? 1 : 0);
        const indent = codePoints(generated.slice(0, leadingBlanks(generated)));
        if (first >= 0 && first + indent >= shift) {
          frame.hasColumns = true;
          frame.first = first + indent - shift;
          frame.end = last + 1 + indent - shift;
        }
      }
    }
    frames.push(frame);
  }
  return frames;
}

// Names the Python generator renames with one more underscore (its reserved names) and the prefix
// it puts before names that begin with two underscores.
const pythonReserved = new Set(('False None True and as assert async await break class continue def del elif else ' +
  'except finally for from global if import in is lambda nonlocal not or pass raise return try while with yield ' +
  'self math random super Exception abs bool dict float input int isinstance len list max min pow print round ' +
  'str type').split(' '));
const dunderPrefix = '_tavro_dunder';

// The Tavro name of a generated Python function.
function tavroName(pythonName) {
  if (pythonName === '<module>') return '<top level>';
  if (pythonName === '__init__') return 'constructor';
  if (pythonName.startsWith('_tavro_method_')) return pythonName.slice('_tavro_method_'.length);
  if (pythonName.startsWith(dunderPrefix)) {
    const shorter = pythonName.slice(dunderPrefix.length);
    if (shorter.startsWith('__') || shorter.startsWith(dunderPrefix)) return shorter;
  }
  if (pythonName.endsWith('_')) {
    const shorter = pythonName.slice(0, -1);
    if (pythonReserved.has(shorter.replace(/_+$/, ''))) return shorter;
  }
  return pythonName;
}

function quoteWithMarker(line, lineNumber, column, width) {
  const number = String(lineNumber);
  const gutter = ' '.repeat(number.length);
  const before = [...line].slice(0, column - 1).map((c) => (c === '\t' ? '\t' : ' ')).join('');
  return `  ${number} | ${line}\n  ${gutter} | ${before}${'^'.repeat(Math.max(1, width))}\n`;
}

// `message` is "{type}: {text}", `traceback` Python's formatted traceback of the generated text run
// under the file name `fileName`. Null when no frame belongs to the program.
export function pythonFailureReport(program, fileName, message, traceback) {
  const generatedLines = splitLines(program.code);
  const frames = programFrames(traceback, fileName, generatedLines, program.code.endsWith('\n'));
  let listing = '';
  let failing = null;
  let failingAt = null;
  for (const frame of frames) {
    if (!frame.inProgram) continue;
    const at = tavroPlace(program, frame.generatedLine);
    if (!at) {
      listing += `  in the generated helper ${frame.name}\n`;
      continue;
    }
    failing = frame;
    failingAt = at;
    if (frame.name.startsWith('<') && frame.name !== '<module>') continue;
    listing += `  File "${at.name}", line ${at.line}, in ${tavroName(frame.name)}\n`;
    const quoted = sourceLine(at.text, at.line).trim();
    if (quoted) listing += `    ${quoted}\n`;
    if (frame.repeated) listing += `  ${frame.repeated}\n`;
  }
  if (!failing) return null;

  const line = sourceLine(failingAt.text, failingAt.line);
  let part = '';
  if (failing.hasColumns) {
    const generated = [...generatedLines[failing.generatedLine - 1]];
    part = generated.slice(failing.first, failing.end).join('');
  }
  const chars = [...line];
  const from = Math.max(0, failingAt.column - 1);
  let column = failingAt.column;
  let width = 1;
  const fromOffset = chars.slice(0, from).join('').length;
  let found = part ? line.indexOf(part, fromOffset) : -1;
  if (part && found < 0) found = line.indexOf(part);
  if (found >= 0) {
    column = codePoints(line.slice(0, found)) + 1;
    width = codePoints(part);
  } else {
    width = codePoints(line.slice(fromOffset).trimEnd());
  }
  let report = `${failingAt.name}:${failingAt.line}:${column}: ${message}\n`;
  if (line) report += quoteWithMarker(line, failingAt.line, column, width);
  report += `Traceback (most recent call last):\n${listing}${message}\n`;
  return report;
}

// ---- JavaScript ----------------------------------------------------------------------------------

// `stack` is the engine's stack text of an error thrown by the program, which ran under the name
// `scriptName`. Returns what node prints for it (without node's own frames), or null when the
// error did not come from a line of the program.
export function javascriptFailureReport(program, scriptName, error) {
  const stack = String(error?.stack ?? '');
  const place = new RegExp(`${scriptName.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}:(\\d+):(\\d+)`);
  const frameLines = [];
  let first = null;
  for (const line of stack.split('\n')) {
    const match = /^\s+at /.test(line) ? place.exec(line) : null;
    if (!match) continue;
    const at = tavroPlace(program, Number(match[1]));
    if (!at) continue;
    first ??= at;
    const where = `${at.name}:${at.line}:${at.column}`;
    // A frame without a name is the program's top level, which node runs as a module function.
    const named = /^\s+at (.+?) \(/.exec(line);
    const name = named && named[1] !== 'eval' ? named[1] : 'Object.<anonymous>';
    frameLines.push(`    at ${name} (${where})`);
  }
  const head = error instanceof Error || (error && error.name !== undefined && error.message !== undefined)
    ? `${error.name}: ${error.message}`
    : `Uncaught ${describeThrown(error)}`;
  const headLines = head.endsWith(': ') ? head.slice(0, -2) : head;
  if (!first) return null;
  const line = sourceLine(first.text, first.line);
  const caret = [...line].slice(0, first.column - 1).map((c) => (c === '\t' ? '\t' : ' ')).join('') + '^';
  return `${first.name}:${first.line}\n${line}\n${caret}\n\n\n${headLines}\n${frameLines.join('\n')}\n`;
}

function describeThrown(value) {
  return typeof value === 'string' ? `'${value}'` : String(value);
}
