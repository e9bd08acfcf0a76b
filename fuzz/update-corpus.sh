#!/usr/bin/env bash
# Copies every test and example program (tests/**/*.tavro, examples/*.tavro) into the fuzzer's
# seeds, fuzz/corpus/prog-<hash>.tavro, replacing the copies made earlier.
set -euo pipefail
cd "$(dirname "$0")/.."
rm -f fuzz/corpus/prog-*.tavro
count=0
while IFS= read -r -d '' file; do
  hash=$(sha1sum "$file" | cut -c1-16)
  cp "$file" "fuzz/corpus/prog-$hash.tavro"
  count=$((count + 1))
done < <(find tests examples -name '*.tavro' -size -64k -print0 2>/dev/null)
echo "$count programs copied into fuzz/corpus/ ($(ls fuzz/corpus | wc -l) seeds in all)"
