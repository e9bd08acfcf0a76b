// Put before the module (emscripten --extern-pre-js). The loader of this emscripten (3.1.6) reads
// files under node with CommonJS's `require` and `__dirname`, which an ES module does not have:
// under node they are made here, from the module's own address. Browsers and workers skip this.
var require, __dirname;
if (typeof process == 'object' && typeof process.versions == 'object' && typeof process.versions.node == 'string') {
  require = (await import('node:module')).createRequire(import.meta.url);
  __dirname = require('node:path').dirname(require('node:url').fileURLToPath(import.meta.url));
}
