#!/usr/bin/env bash
# Builds dovetrax and vek (Release) and runs dovetrax with the arguments
# given, in the directory this script was called from: `scripts/run.sh`
# alone starts the full-screen program in this terminal, `scripts/run.sh
# split FILE -k 4` splits FILE into parts beside the caller. The build
# folder is build/ (DOVETRAX_BUILD_DIR names another).
#
# On a terminal the build shows its progress on standard error; in a pipe
# or a file it is quiet unless it fails. Standard output is the program's
# alone, so `scripts/run.sh --help | less` shows only the help.
set -euo pipefail
caller=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${DOVETRAX_BUILD_DIR:-build}
scripts/deps.sh
log=$(mktemp "${TMPDIR:-/tmp}/dovetrax-build.XXXXXX")
trap 'rm -f "$log"' EXIT
if [ -t 2 ]; then
  echo "Building dovetrax and vek in $build/ ..." >&2
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF >"$log" || { cat "$log" >&2; exit 1; }
  cmake --build "$build" -j"$(nproc)" >&2
  echo "Built; running $build/bin/dovetrax" >&2
else
  { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF &&
    cmake --build "$build" -j"$(nproc)"; } >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
fi
rm -f "$log"
trap - EXIT
bin=$(cd "$build/bin" && pwd)
cd "$caller"
exec "$bin/dovetrax" "$@"
