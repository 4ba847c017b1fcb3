#!/usr/bin/env bash
# Builds everything with its tests and runs every test: unit tests on the
# headless screen, the program and its converter, and the end-to-end suite
# in tmux.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)" "$@"
