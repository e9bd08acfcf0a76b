// The playground page: Tavro files in tabs, the generated text of the chosen target beside them
// (rebuilt as the user types), the diagnostics marked in the editor and listed in the command
// line's words, and Run in a worker (JavaScript as node runs it, Python with Pyodide).
import { EditorState, Compartment } from '@codemirror/state';
import { EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter, drawSelection, highlightSpecialChars } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { bracketMatching, indentOnInput, indentUnit } from '@codemirror/language';
import { setDiagnostics, lintGutter, forEachDiagnostic } from '@codemirror/lint';
import { tavroLanguage, tavroHighlighting } from './tavro-language.js';
import { loadCompiler } from './compiler.js';
import { encodeProgram, decodeProgram, checkedProgram } from './share.js';
import examples from 'tavro:examples';
import versions from 'tavro:versions';

const $ = (id) => document.getElementById(id);
const storageKey = 'tavro-playground-program';
const mainName = 'main.tavro';
const consoleLimit = 200000;

// ---- State --------------------------------------------------------------------------------------
const docs = new Map(); // file name -> EditorState, in tab order, the main file first
let current = mainName;
let target = 'python';
let compiler = null;
let lastBuild = null;
let running = null; // {worker, target}
let pythonWorker = null;
let pythonReady = null;

const runKey = { key: 'Mod-Enter', run: () => (run(), true), preventDefault: true };
const formatKey = { key: 'Shift-Alt-f', run: () => (formatCurrent(), true) };

function editorExtensions() {
  return [
    lineNumbers(), highlightActiveLineGutter(), highlightSpecialChars(), history(), drawSelection(),
    indentOnInput(), bracketMatching(), highlightActiveLine(), lintGutter(), indentUnit.of('    '),
    tavroLanguage, tavroHighlighting,
    keymap.of([runKey, formatKey, indentWithTab, ...defaultKeymap, ...historyKeymap]),
    EditorView.updateListener.of((update) => {
      if (update.docChanged) {
        docs.set(current, update.state);
        scheduleBuild();
      }
    }),
  ];
}

function newDoc(text) {
  return EditorState.create({ doc: text, extensions: editorExtensions() });
}

const editor = new EditorView({ parent: $('editor'), state: newDoc('') });
const outputLanguage = new Compartment();
const output = new EditorView({
  parent: $('output'),
  state: EditorState.create({
    doc: '',
    extensions: [lineNumbers(), highlightSpecialChars(), EditorState.readOnly.of(true), EditorView.editable.of(false),
      outputLanguage.of([]), keymap.of([runKey])],
  }),
});

function texts() {
  const files = {};
  for (const [name, state] of docs) files[name] = name === current ? editor.state.doc.toString() : state.doc.toString();
  return files;
}

// ---- Tabs ---------------------------------------------------------------------------------------
function renderTabs() {
  const tabs = $('tabs');
  tabs.replaceChildren();
  const failing = new Set((lastBuild?.ok ? [] : lastBuild?.diagnostics ?? []).map((d) => fileOfDiagnostic(d)));
  for (const name of docs.keys()) {
    const tab = document.createElement('button');
    tab.setAttribute('role', 'tab');
    tab.dataset.file = name;
    tab.textContent = name;
    tab.className = (name === current ? 'active' : '') + (failing.has(name) ? ' has-error' : '');
    tab.onclick = () => selectFile(name);
    if (name !== mainName) {
      const close = document.createElement('span');
      close.className = 'close';
      close.textContent = '×';
      close.title = `Remove ${name}`;
      close.onclick = (event) => {
        event.stopPropagation();
        removeFile(name);
      };
      tab.append(close);
    }
    tabs.append(tab);
  }
  const add = document.createElement('button');
  add.id = 'add-file';
  add.textContent = '+';
  add.title = 'Add a module (imported with import "name";)';
  add.onclick = () => {
    const name = normalizedName(prompt('Name of the new file (imported with import "name";)', 'lib.tavro') ?? '');
    if (name) addFile(name, '');
  };
  tabs.append(add);
}

function normalizedName(name) {
  name = name.trim().replace(/^\.\/+/, '');
  if (!name || name.startsWith('/') || name.split('/').some((part) => part === '' || part === '..')) return null;
  return /\.[^/]*$/.test(name.split('/').pop()) ? name : `${name}.tavro`;
}

function selectFile(name) {
  if (!docs.has(name)) return;
  docs.set(current, editor.state);
  current = name;
  editor.setState(docs.get(name));
  showDiagnostics();
  renderTabs();
  saveSoon();
}

function addFile(name, text) {
  if (!docs.has(name)) docs.set(name, newDoc(text));
  selectFile(name);
  scheduleBuild();
}

function removeFile(name) {
  if (docs.get(name)?.doc.length && !confirm(`Remove ${name}?`)) return;
  if (current === name) selectFile(mainName);
  docs.delete(name);
  renderTabs();
  scheduleBuild();
}

// A program: {main, files, target}; the main file is always main.tavro in the page.
function openProgram(program) {
  docs.clear();
  const files = Object.entries(program.files);
  const main = files.find(([name]) => name === program.main) ?? files[0] ?? [mainName, ''];
  docs.set(mainName, newDoc(main[1]));
  for (const [name, text] of files) if (name !== main[0] && name !== mainName) docs.set(name, newDoc(text));
  current = mainName;
  editor.setState(docs.get(mainName));
  setTarget(program.target ?? target);
  renderTabs();
  buildNow();
  saveSoon();
}

// ---- Building -----------------------------------------------------------------------------------
let buildTimer = 0;
function scheduleBuild() {
  clearTimeout(buildTimer);
  buildTimer = setTimeout(buildNow, 150);
  saveSoon();
}

function build() {
  if (!compiler) return null;
  const started = performance.now();
  const result = compiler.build({ main: mainName, files: texts(), target });
  result.milliseconds = performance.now() - started;
  return result;
}

function buildNow() {
  clearTimeout(buildTimer);
  if (!compiler) return null;
  lastBuild = build();
  $('compile-time').textContent = `compiled in ${lastBuild.milliseconds.toFixed(1)} ms`;
  // After a failure the last generated text stays, dimmed.
  $('output').classList.toggle('stale', !lastBuild.ok);
  if (lastBuild.ok) {
    setOutput(lastBuild.code);
    $('problems').replaceChildren();
  } else {
    showProblems(lastBuild);
  }
  showDiagnostics();
  renderTabs();
  return lastBuild;
}

function setOutput(text) {
  output.dispatch({ changes: { from: 0, to: output.state.doc.length, insert: text } });
}

// The file of the page a diagnostic is in (its `file` is the name given or a path ending in it).
function fileOfDiagnostic(diagnostic) {
  const file = String(diagnostic.file ?? '');
  if (docs.has(file)) return file;
  for (const name of docs.keys()) if (file.endsWith('/' + name)) return name;
  return file ? null : mainName;
}

function offsetOf(doc, line, column) {
  if (!line || line < 1) return 0;
  if (line > doc.lines) return doc.length;
  const text = doc.line(line);
  // Columns count code points; the editor counts UTF-16 units.
  const before = [...text.text].slice(0, Math.max(0, (column ?? 1) - 1)).join('');
  return text.from + Math.min(before.length, text.length);
}

function showDiagnostics() {
  const doc = editor.state.doc;
  const marks = [];
  // A failure's diagnostics, and any warnings or hints a successful build reports.
  if (lastBuild) {
    for (const d of lastBuild.diagnostics ?? []) {
      if (fileOfDiagnostic(d) !== current) continue;
      let from = offsetOf(doc, d.line, d.column);
      let to = d.end_line ? offsetOf(doc, d.end_line, d.end_column) : from;
      if (to <= from) to = Math.min(doc.length, from + 1);
      // At the very end of the text, the last character is marked.
      if (to <= from && from > 0) from -= 1;
      const severity = d.severity === 'warning' ? 'warning' : d.severity === 'hint' || d.severity === 'information' ? 'info' : 'error';
      marks.push({ from, to, severity, message: d.message });
    }
  }
  editor.dispatch(setDiagnostics(editor.state, marks));
}

// The failure as the command line prints it, each "file:line:column" a link to the place.
function showProblems(result) {
  const problems = $('problems');
  problems.replaceChildren();
  const text = result.message ?? '';
  const place = /([^\s:]+\.tavro):(\d+):(\d+)|line (\d+), column (\d+)/g;
  let at = 0;
  for (const match of text.matchAll(place)) {
    problems.append(text.slice(at, match.index));
    const link = document.createElement('span');
    link.className = 'place';
    link.textContent = match[0];
    const file = match[1] ? fileOfDiagnostic({ file: match[1] }) ?? mainName : fileOfDiagnostic(result.diagnostics?.[0] ?? {}) ?? mainName;
    link.onclick = () => jumpTo(file, Number(match[2] ?? match[4]), Number(match[3] ?? match[5]));
    problems.append(link);
    at = match.index + match[0].length;
  }
  problems.append(text.slice(at));
}

function jumpTo(file, line, column) {
  selectFile(file);
  const offset = offsetOf(editor.state.doc, line, column);
  editor.dispatch({ selection: { anchor: offset }, scrollIntoView: true });
  editor.focus();
}

function setTarget(value) {
  target = value === 'javascript' ? 'javascript' : 'python';
  $('target').value = target;
  $('output-language').textContent = target === 'python' ? 'Python' : 'JavaScript';
}

// ---- Console and running ------------------------------------------------------------------------
const consoleBox = $('console');
// What programs print reaches the page in pieces; they are put on the page at most every 30 ms, and
// only the last `consoleLimit` characters are kept, so that a program printing without end leaves
// the page responsive.
let pendingOutput = [];
let pendingSize = 0;
let consoleSize = 0;
let renderQueued = false;

function print(text, kind = 'stdout') {
  if (!text) return;
  pendingOutput.push({ text, kind });
  pendingSize += text.length;
  while (pendingSize - pendingOutput[0].text.length > consoleLimit) pendingSize -= pendingOutput.shift().text.length;
  if (!renderQueued) {
    renderQueued = true;
    setTimeout(renderOutput, 30);
  }
}

function renderOutput() {
  renderQueued = false;
  for (const { text, kind } of pendingOutput) {
    const last = consoleBox.lastChild;
    if (last && last.className === kind) last.firstChild.appendData(text);
    else {
      const span = document.createElement('span');
      span.className = kind;
      span.append(document.createTextNode(text));
      consoleBox.append(span);
    }
    consoleSize += text.length;
  }
  pendingOutput = [];
  pendingSize = 0;
  while (consoleSize > consoleLimit && consoleBox.firstChild) {
    const first = consoleBox.firstChild;
    const length = first.textContent.length;
    const drop = Math.min(length, consoleSize - consoleLimit);
    consoleSize -= drop;
    if (drop === length) first.remove();
    else first.firstChild.deleteData(0, drop);
  }
  consoleBox.scrollTop = consoleBox.scrollHeight;
  document.body.dataset.printed = String(consoleSize);
}

function clearConsole() {
  consoleBox.replaceChildren();
  pendingOutput = [];
  pendingSize = 0;
  consoleSize = 0;
}

function setRunning(value) {
  running = value;
  $('run').disabled = !compiler || Boolean(value);
  $('stop').disabled = !value;
  document.body.dataset.running = value ? value.target : '';
}

function run() {
  if (!compiler || running) return;
  const result = buildNow();
  clearConsole();
  if (!result.ok) {
    print(result.message.endsWith('\n') ? result.message : result.message + '\n', 'stderr');
    finish(result.status ?? 1, false);
    return;
  }
  const files = texts();
  const message = {
    code: result.code,
    stdin: $('stdin').value,
    program: { code: result.code, files: result.files, sources: files, lines: result.lines },
  };
  if (target === 'javascript') {
    const worker = new Worker('js-worker.js', { type: 'module' });
    setRunning({ worker, target });
    listen(worker, false);
    worker.postMessage(message);
  } else {
    const worker = startPython();
    setRunning({ worker, target });
    worker.postMessage(message);
  }
}

function listen(worker, python) {
  worker.onmessage = (event) => {
    const data = event.data;
    // A stopped worker's last messages may still come: only the running program prints.
    if (data.type === 'stdout' || data.type === 'stderr') {
      if (running?.worker === worker) print(data.text, data.type);
    }
    else if (data.type === 'ready') pythonLoaded(data);
    else if (data.type === 'exit') {
      if (python && data.loadFailed) stopPython();
      if (running?.worker === worker) finish(data.status, !python);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    print(`${event.message ?? 'The program could not run'}\n`, 'stderr');
    if (python) stopPython();
    if (running?.worker === worker) finish(1, !python);
  };
}

function finish(status, endWorker) {
  renderOutput();
  // `tavro run` ends a node run that failed with this line; an in-process Python run with its report.
  if (status !== 0 && endWorker) print(`Runtime error: process exited with code ${status}\n`, 'stderr');
  if (endWorker) running?.worker.terminate();
  setRunning(null);
  document.body.dataset.lastStatus = String(status);
}

function stop() {
  if (!running) return;
  const { worker, target: ranTarget } = running;
  worker.terminate();
  if (ranTarget === 'python') stopPython();
  print('\nStopped.\n', 'note');
  renderOutput();
  setRunning(null);
  document.body.dataset.lastStatus = 'stopped';
}

function startPython() {
  if (pythonWorker) return pythonWorker;
  pythonWorker = new Worker('py-worker.js', { type: 'module' });
  listen(pythonWorker, true);
  const started = performance.now();
  const status = $('python-status');
  const tick = () => {
    if (!pythonWorker || pythonReady) return;
    status.textContent = `Loading Python (Pyodide ${versions.pyodide})… ${((performance.now() - started) / 1000).toFixed(1)} s`;
    setTimeout(tick, 100);
  };
  tick();
  return pythonWorker;
}

function pythonLoaded(data) {
  pythonReady = data;
  window.playground.pythonLoadMilliseconds = data.milliseconds;
  $('python-status').textContent = `Python ${data.version} (Pyodide ${versions.pyodide}) loaded in ${(data.milliseconds / 1000).toFixed(1)} s`;
}

function stopPython() {
  pythonWorker?.terminate();
  pythonWorker = null;
  pythonReady = null;
  $('python-status').textContent = '';
}

// ---- Formatting ---------------------------------------------------------------------------------
function formatCurrent() {
  if (!compiler?.format) return;
  const result = compiler.format({ text: editor.state.doc.toString() });
  if (result.ok) {
    if (result.text !== editor.state.doc.toString()) {
      editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: result.text } });
    }
  } else {
    showProblems(result);
  }
}

// ---- Keeping and sharing ------------------------------------------------------------------------
let saveTimer = 0;
function saveSoon() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(save, 300);
}

function save() {
  try {
    localStorage.setItem(storageKey, JSON.stringify({ main: mainName, files: texts(), target, current }));
  } catch {
    // Storage may be full or turned off; the program stays in the page.
  }
}

async function share() {
  const fragment = await encodeProgram({ main: mainName, files: texts(), target });
  window.history.replaceState(null, '', `#${fragment}`);
  const link = location.href;
  $('share-box').hidden = false;
  $('share-link').value = link;
  $('share-link').select();
  try {
    await navigator.clipboard.writeText(link);
    $('share-note').textContent = 'Copied to the clipboard.';
  } catch {
    $('share-note').textContent = 'Copy the link above.';
  }
}

function storedProgram() {
  try {
    return checkedProgram(JSON.parse(localStorage.getItem(storageKey)));
  } catch {
    return null;
  }
}

// ---- Start --------------------------------------------------------------------------------------
function fillExamples() {
  const select = $('examples');
  examples.forEach((example, index) => {
    const option = document.createElement('option');
    option.value = String(index);
    option.textContent = example.name;
    select.append(option);
  });
  select.onchange = () => {
    const example = examples[Number(select.value)];
    if (example) openProgram({ ...example, target });
    select.value = '';
  };
}

async function start() {
  // For the browser test and the curious: the page's parts and what the editor marks.
  const marked = () => {
    const found = [];
    forEachDiagnostic(editor.state, (d, from, to) => {
      const line = editor.state.doc.lineAt(from);
      found.push({ file: current, line: line.number, column: from - line.from + 1, to, message: d.message, severity: d.severity });
    });
    return found;
  };
  window.playground = { editor, output, openProgram, selectFile, build, buildNow, texts, examples, run, stop, versions, marked };
  fillExamples();
  $('versions').textContent = `Python ${versions.python} in Pyodide ${versions.pyodide}`;
  $('target').onchange = () => {
    setTarget($('target').value);
    buildNow();
    saveSoon();
  };
  $('run').onclick = run;
  $('stop').onclick = stop;
  $('share').onclick = share;
  $('format').onclick = formatCurrent;
  $('stdin').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      run();
    }
  });
  window.addEventListener('pagehide', save);
  window.addEventListener('hashchange', async () => {
    const program = await decodeProgram(location.hash);
    if (program) openProgram(program);
  });

  const linked = await decodeProgram(location.hash);
  const stored = linked ? null : storedProgram();
  openProgram(linked ?? stored ?? { ...examples[0], target });
  if (stored?.current) selectFile(stored.current);
  editor.focus();
  performance.mark('tavro-editor-ready');
  document.body.dataset.editorReady = 'true';

  $('status').textContent = 'Loading the compiler…';
  try {
    compiler = await loadCompiler();
    $('status').textContent = compiler.version ? `Compiler: ${compiler.version}` : '';
    $('format').hidden = !compiler.format;
    setRunning(null);
    buildNow();
    document.body.dataset.compilerReady = 'true';
  } catch (error) {
    $('status').textContent = `The compiler could not be loaded: ${error?.message ?? error}`;
    document.body.dataset.compilerReady = 'failed';
  }
}

start();
