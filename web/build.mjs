// Builds the playground into a folder of static files:
//   node web/build.mjs [--out DIR] [--compiler DIR]
// DIR (default build-site/) gets index.html, the bundled page and its two workers, the compiler
// (tavro-compiler.mjs and .wasm from the WebAssembly build, default build-wasm/) and Pyodide's
// files from the npm package, so that the page loads nothing from another host. The highlighting's
// word lists come from the editor grammar and the examples from examples/ and the language guide,
// both read here, at bundle time.
import { build } from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const web = path.dirname(fileURLToPath(import.meta.url));
const root = path.dirname(web);

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? path.resolve(process.argv[at + 1]) : fallback;
}
const out = option('--out', path.join(root, 'build-site'));
const compiler = option('--compiler', path.join(root, 'build-wasm'));

// ---- Word lists of the TextMate grammar ----------------------------------------------------------
// Every pattern of the form \b(word|word|...)\b in the grammar's `keywords`, `types` and `calls`
// rules, with its scope name: the page colours each word by its scope, as an editor using the
// grammar does.
function grammarWords() {
  const grammarPath = path.join(root, 'editors/vscode/syntaxes/tavro.tmLanguage.json');
  const grammar = JSON.parse(fs.readFileSync(grammarPath, 'utf8'));
  const groups = [];
  const wordList = /^\\b\(([A-Za-z_|]+)\)\\b(?:\(\?=.*\))?$/;
  const collect = (pattern, scope, call = false) => {
    const match = wordList.exec(pattern);
    if (!match) throw new Error(`grammar pattern is not a word list: ${pattern}`);
    groups.push({ scope, words: match[1].split('|'), call });
  };
  for (const rule of ['keywords', 'types']) {
    for (const pattern of grammar.repository[rule].patterns) collect(pattern.match, pattern.name);
  }
  const builtinCall = grammar.repository.calls.patterns.find((p) => p.captures?.['1']?.name?.startsWith('support.'));
  collect(builtinCall.match, builtinCall.captures['1'].name, true);
  if (groups.length < 5) throw new Error('the grammar has fewer word lists than the page expects');
  return groups;
}

// ---- Examples -----------------------------------------------------------------------------------
// The showcase and the first program of some sections of the language guide; a guide program that
// starts with `// file: PATH` is a module of the program after it.
const guideSections = ['A first program', 'Control flow', 'Functions', 'Classes', 'Modules',
  'List methods', 'Dictionary methods', 'Printing values', 'When a program fails'];

function examples() {
  const list = [{
    name: 'Showcase',
    main: 'main.tavro',
    files: { 'main.tavro': fs.readFileSync(path.join(root, 'examples/showcase.tavro'), 'utf8') },
  }];
  const guide = fs.readFileSync(path.join(root, 'docs/language.md'), 'utf8').split('\n');
  for (const section of guideSections) {
    let line = guide.findIndex((text) => /^#+ /.test(text) && text.replace(/^#+ /, '') === section);
    if (line < 0) throw new Error(`the language guide has no section "${section}"`);
    const files = {};
    while (++line < guide.length && !/^#+ /.test(guide[line])) {
      if (guide[line] !== '```tavro') continue;
      const start = line + 1;
      while (guide[++line] !== '```');
      const body = guide.slice(start, line);
      const module = /^\/\/ file: (\S+)$/.exec(body[0]);
      if (module) {
        files[module[1]] = body.slice(1).join('\n') + '\n';
        continue;
      }
      files['main.tavro'] = body.join('\n') + '\n';
      break;
    }
    if (!files['main.tavro']) throw new Error(`no program in the guide's section "${section}"`);
    const ordered = { 'main.tavro': files['main.tavro'], ...files };
    list.push({ name: `Guide: ${section}`, main: 'main.tavro', files: ordered });
  }
  return list;
}

// ---- Pyodide ------------------------------------------------------------------------------------
const pyodideFiles = ['pyodide.mjs', 'pyodide.asm.js', 'pyodide.asm.wasm', 'python_stdlib.zip', 'pyodide-lock.json'];
const pyodideDir = path.join(web, 'node_modules/pyodide');

function pyodideInfo() {
  const lock = JSON.parse(fs.readFileSync(path.join(pyodideDir, 'pyodide-lock.json'), 'utf8'));
  const pkg = JSON.parse(fs.readFileSync(path.join(pyodideDir, 'package.json'), 'utf8'));
  return { python: lock.info.python, pyodide: pkg.version };
}

// Virtual modules the sources import: `tavro:grammar-words`, `tavro:examples`, `tavro:versions`.
const generated = {
  name: 'tavro-generated',
  setup(b) {
    b.onResolve({ filter: /^tavro:/ }, (args) => ({ path: args.path, namespace: 'tavro' }));
    b.onLoad({ filter: /.*/, namespace: 'tavro' }, (args) => {
      const value = { 'tavro:grammar-words': grammarWords, 'tavro:examples': examples, 'tavro:versions': pyodideInfo }[args.path];
      if (!value) throw new Error(`unknown module ${args.path}`);
      return { contents: `export default ${JSON.stringify(value())};`, loader: 'js' };
    });
  },
};

const started = performance.now();
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(path.join(out, 'pyodide'), { recursive: true });
fs.mkdirSync(path.join(out, 'compiler'), { recursive: true });

const bundled = await build({
  metafile: true,
  entryPoints: {
    app: path.join(web, 'src/app.js'),
    'js-worker': path.join(web, 'src/js-worker.js'),
    'py-worker': path.join(web, 'src/py-worker.js'),
  },
  outdir: out,
  bundle: true,
  format: 'esm',
  minify: true,
  target: ['chrome110', 'firefox115', 'safari16.4'],
  legalComments: 'none',
  // The compiler and Pyodide are separate files that the page loads at run time.
  external: ['./compiler/*', './pyodide/*'],
  plugins: [generated],
  logLevel: 'warning',
});
// The licences of the npm packages in the bundles, and Pyodide's.
const packages = new Set();
for (const input of Object.keys(bundled.metafile.inputs)) {
  const match = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
  if (match) packages.add(match[1]);
}
packages.add('pyodide');
let notices = 'The playground bundles these npm packages; their licences follow.\n';
for (const name of [...packages].sort()) {
  const dir = path.join(web, 'node_modules', name);
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
  const licence = fs.readdirSync(dir).find((file) => /^(licen[cs]e|copying)/i.test(file));
  notices += `\n==== ${name} ${manifest.version} (${manifest.license})\n`;
  notices += licence ? fs.readFileSync(path.join(dir, licence), 'utf8') : `${manifest.homepage ?? ''}\n`;
}
fs.writeFileSync(path.join(out, 'THIRD-PARTY-NOTICES.txt'), notices);
fs.copyFileSync(path.join(web, 'src/index.html'), path.join(out, 'index.html'));
fs.copyFileSync(path.join(web, 'src/style.css'), path.join(out, 'style.css'));
for (const file of pyodideFiles) fs.copyFileSync(path.join(pyodideDir, file), path.join(out, 'pyodide', file));
for (const file of ['tavro-compiler.mjs', 'tavro-compiler.wasm']) {
  const from = path.join(compiler, file);
  if (fs.existsSync(from)) fs.copyFileSync(from, path.join(out, 'compiler', file));
  else console.warn(`warning: ${from} is missing; the page will say that the compiler is not there`);
}
// Sizes, raw and as gzip sends them: the page a first visit loads (without Python), and Pyodide,
// which the first Python run loads.
function sizes(files) {
  let raw = 0;
  let compressed = 0;
  for (const file of files) {
    const data = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
    raw += data.length;
    compressed += zlib.gzipSync(data, { level: 9 }).length;
  }
  return `${(raw / 1024).toFixed(0)} KB raw, ${(compressed / 1024).toFixed(0)} KB gzip`;
}
const pageFiles = ['index.html', 'style.css', 'app.js', 'js-worker.js', 'py-worker.js', 'compiler/tavro-compiler.mjs',
  'compiler/tavro-compiler.wasm'].map((file) => path.join(out, file));
console.log(`page without Python: ${sizes(pageFiles)} (compiler: ${sizes(pageFiles.slice(-2))})`);
console.log(`Pyodide: ${sizes(pyodideFiles.map((file) => path.join(out, 'pyodide', file)))}`);
const shown = path.relative(process.cwd(), out);
console.log(`site written to ${shown.startsWith('..') ? out : shown || '.'} in ${Math.round(performance.now() - started)} ms`);
