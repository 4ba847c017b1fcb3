#!/usr/bin/env bash
# Builds dovetrax and vek (Release) and starts dovetrax in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
exec build/bin/dovetrax
