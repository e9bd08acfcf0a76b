// Loads the Tavro grammar into the tokenizer that editors use (vscode-textmate with the Oniguruma
// regular expressions of vscode-oniguruma, from the test tree tests/node) and gives the scopes of
// every character of a text.
'use strict';

const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

const repoRoot = path.resolve(__dirname, '..', '..');
const grammarPath = path.join(repoRoot, 'editors', 'vscode', 'syntaxes', 'tavro.tmLanguage.json');

function requireFromTestTree(name) {
  const requireThere = createRequire(path.join(repoRoot, 'tests', 'node', 'package.json'));
  try {
    return requireThere(name);
  } catch (error) {
    throw new Error(`${name} is not installed in tests/node: run scripts/setup-node.sh (${error.message})`);
  }
}

const textmate = requireFromTestTree('vscode-textmate');
const oniguruma = requireFromTestTree('vscode-oniguruma');

let grammarPromise;

function loadGrammar() {
  if (!grammarPromise) {
    grammarPromise = (async () => {
      const wasmPath = createRequire(path.join(repoRoot, 'tests', 'node', 'package.json'))
        .resolve('vscode-oniguruma/release/onig.wasm');
      const wasm = fs.readFileSync(wasmPath);
      await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
      const registry = new textmate.Registry({
        onigLib: Promise.resolve({
          createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
          createOnigString: (text) => new oniguruma.OnigString(text),
        }),
        loadGrammar: async (scopeName) => {
          if (scopeName !== 'source.tavro') return null;
          return textmate.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath);
        },
      });
      const grammar = await registry.loadGrammar('source.tavro');
      if (!grammar) throw new Error(`cannot load ${grammarPath}`);
      return grammar;
    })();
  }
  return grammarPromise;
}

// The scopes of each character of `text`, line by line as an editor feeds them:
// result[offset] is the list of scope names, outermost first (the root scope left out). Line
// feeds get an empty list.
async function scopesOf(text) {
  const grammar = await loadGrammar();
  const result = new Array(text.length);
  let stack = textmate.INITIAL;
  let offset = 0;
  for (const line of text.split('\n')) {
    const { tokens, ruleStack } = grammar.tokenizeLine(line, stack);
    stack = ruleStack;
    for (const token of tokens) {
      const scopes = token.scopes.slice(1);
      for (let i = token.startIndex; i < Math.min(token.endIndex, line.length); i++) {
        result[offset + i] = scopes;
      }
    }
    if (offset + line.length < text.length) result[offset + line.length] = [];
    offset += line.length + 1;
  }
  return result;
}

// True when one of `scopes` is `wanted` or lies under it (`entity.name.function` covers
// `entity.name.function.method.tavro`).
function hasScope(scopes, wanted) {
  return scopes.some((scope) => scope === wanted || scope.startsWith(wanted + '.'));
}

module.exports = { repoRoot, grammarPath, scopesOf, hasScope };
