#!/usr/bin/env bash
# Builds dovetrax and vek (Release) and runs dovetrax with the arguments
# given, in the directory this script was called from: `scripts/run.sh`
# alone starts the full-screen program in this terminal, `scripts/run.sh
# split FILE -k 4` splits FILE into parts beside the caller.
set -euo pipefail
caller=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
cd "$caller"
exec "$root/build/bin/dovetrax" "$@"
