#!/usr/bin/env bash
# Runs every level generator on a copy of the content and compares what it writes with the tree.
# Usage: generated_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/tools"
cp -r "$src/data" "$work/data"
cp -r "$src/tools/levels" "$work/tools/levels"
cd "$work"
for generator in tools/levels/*_scene.py; do
  if ! python3 "$generator" > /dev/null; then
    echo "$generator failed" >&2
    exit 1
  fi
done
if ! diff -rq "$src/data" "$work/data" > "$work/differences.txt"; then
  sed "s#$src/##; s#$work/##" "$work/differences.txt" >&2
  echo "The content above is not what the generators under tools/levels write:" \
       "run each tools/levels/*_scene.py and commit what changes." >&2
  exit 1
fi
rm -rf "$work"
echo "every generated scene and mesh matches its generator"
