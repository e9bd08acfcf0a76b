// Checks a saved JavaScript program's source map with the `source-map` package, independently of
// the generator: every generated line that prints `console.log(K)` must map to a Tavro line whose
// text at the mapped column (UTF-16 units) starts with `print(K)`. Prints "checked N" and exits 0
// when all hold, else prints the first failures and exits 1.
// Usage: NODE_PATH=tests/node/node_modules node check_map.js OUTPUT.js
"use strict";
const fs = require("fs");
const path = require("path");
const { SourceMapConsumer } = require("source-map");

async function main() {
  const jsPath = process.argv[2];
  const js = fs.readFileSync(jsPath, "utf8");
  const comment = /\/\/# sourceMappingURL=(.*)\s*$/.exec(js);
  if (!comment) throw new Error("no sourceMappingURL comment at the end of " + jsPath);
  const mapPath = path.join(path.dirname(jsPath), comment[1]);
  const raw = JSON.parse(fs.readFileSync(mapPath, "utf8"));
  if (raw.version !== 3) throw new Error("version " + raw.version);
  const failures = [];
  let checked = 0;
  await SourceMapConsumer.with(raw, null, (consumer) => {
    const lines = js.split("\n");
    lines.forEach((text, index) => {
      const found = /console\.log\((\d+)\)/.exec(text);
      if (!found) return;
      const column = text.search(/\S/);
      const original = consumer.originalPositionFor({ line: index + 1, column });
      const sourceIndex = raw.sources.indexOf(original.source);
      const content = sourceIndex >= 0 ? raw.sourcesContent[sourceIndex] : consumer.sourceContentFor(original.source, true);
      const tavroLine = content ? content.split("\n")[original.line - 1] : undefined;
      const expected = "print(" + found[1] + ")";
      // The statement, or its argument (where the tree places a print).
      const at = tavroLine === undefined ? "" : tavroLine.slice(original.column);
      if (!at.startsWith(expected) && !at.startsWith(found[1] + ")")) {
        failures.push(`generated line ${index + 1} (${text.trim()}) maps to ${original.source}:${original.line}:${original.column}: ${JSON.stringify(tavroLine)}`);
      }
      checked++;
    });
  });
  if (failures.length > 0) {
    console.log(failures.slice(0, 10).join("\n"));
    process.exit(1);
  }
  console.log("checked " + checked);
}

main().catch((error) => {
  console.log(String(error && error.stack || error));
  process.exit(1);
});
