#!/usr/bin/env bash
# Builds dovetrax and vek (Release) and runs dovetrax with the arguments
# given, in the directory this script was called from: `scripts/run.sh`
# alone starts the full-screen program in this terminal, `scripts/run.sh
# split FILE -k 4` splits FILE into parts beside the caller. With
# DOVETRAX_BIN set to a folder that holds dovetrax and vek already built,
# nothing is built and those are run (the test run uses its own build so).
set -euo pipefail
caller=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${DOVETRAX_BIN:-}
if [[ -z "$bin" ]]; then
  cd "$root"
  scripts/deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF >/dev/null
  cmake --build build -j"$(nproc)" >/dev/null
  bin="$root/build/bin"
fi
cd "$caller"
exec "$bin/dovetrax" "$@"
