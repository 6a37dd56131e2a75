#!/usr/bin/env bash
# Builds the API reference of the engine and its façade from their public headers
# (engine/include/quarn, facade/include/zel) with Doxygen into build-docs/html/ (open
# build-docs/html/index.html). Every public name must be documented: an undocumented one, like any
# other Doxygen warning, is listed and fails the run once the whole reference is written.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh docs

# Pages of names that are gone would stay behind in an old output folder.
rm -rf build-docs/html
# The build runs the same configuration (with its own output folder): doxygen reads it from
# standard input, where a later setting overrides an earlier one.
if ! { cat docs/reference/Doxyfile; echo "OUTPUT_DIRECTORY = build-docs"; } | doxygen -; then
  echo "docs: the API reference has warnings (above): document every public name" >&2
  exit 1
fi
echo "docs: build-docs/html/index.html"
