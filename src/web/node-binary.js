// Put at the start of the module's factory (emscripten --pre-js). Under node, the .wasm file is
// read from the module's folder, unless the caller hands its bytes over: the loader would fetch
// its address, which node's fetch cannot do for a file.
if (typeof process == 'object' && typeof process.versions == 'object' && typeof process.versions.node == 'string' &&
    !Module['wasmBinary']) {
  Module['wasmBinary'] = require('node:fs').readFileSync(require('node:path').join(__dirname, 'tavro-compiler.wasm'));
}
