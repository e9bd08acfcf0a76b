// The compiler, built as WebAssembly (compiler/tavro-compiler.mjs and .wasm beside the page): the
// same build entry as the command line, given the files in memory. Each call takes and returns
// JSON text.
let loading = null;

export function loadCompiler() {
  loading ??= (async () => {
    const url = new URL('./compiler/tavro-compiler.mjs', document.baseURI).href;
    const { default: createTavroCompiler } = await import(/* webpackIgnore: true */ url);
    const module = await createTavroCompiler();
    const call = (name) => {
      const entry = module.cwrap(name, 'string', ['string']);
      return (request) => JSON.parse(entry(JSON.stringify(request)));
    };
    const has = (name) => typeof module[`_${name}`] === 'function';
    return {
      build: call('tavro_build'),
      version: has('tavro_version') ? JSON.parse(module.ccall('tavro_version', 'string', [], [])).version : '',
      format: has('tavro_format') ? call('tavro_format') : null,
    };
  })();
  return loading;
}
