#!/usr/bin/env bash
# Builds the benchmark tools (Release) and runs bench/run.py with them; run it
# as root to have the jobs timed on a tmpfs as well.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF -DDOVETRAX_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
exec python3 bench/run.py --bin build-bench/bin "$@"
