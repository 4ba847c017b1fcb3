#!/usr/bin/env bash
# Builds everything with its tests and runs every test: unit tests on the
# headless screen, the program and its converter, and the end-to-end suite
# in tmux. It does so three times, each in a build folder of its own:
#
#   gcc    build-test/         gcc, Release, link-time optimised programs
#                              (the shipped build), with the benchmark tools
#                              built (not run), so they keep compiling
#   clang  build-test-clang/   clang, Release, without link-time
#                              optimisation (clang would optimise every test
#                              program at its link too), linked with lld
#   asan   build-test-asan/    clang with the address and undefined-behaviour
#                              sanitizers, linked with lld
#
# The builds use Ninja. Warnings in src/ are errors in every build.
# DOVETRAX_TEST_BUILDS names the builds to run (all three when unset;
# DOVETRAX_TEST_BUILDS=gcc is the quick pass). Extra arguments go to ctest
# (scripts/test.sh -R kit).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test

read -r -a builds <<<"${DOVETRAX_TEST_BUILDS:-gcc clang asan}"
jobs="$(nproc)"

# A sanitizer report ends the program with a failure, so any finding fails
# its test; the leak check runs at every exit.
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_build() {
  local name="$1" dir="$2"
  shift 2
  echo "== $name: configure and build in $dir/"
  # A folder configured earlier for another generator starts afresh.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake -S . -B "$dir" -G Ninja -DDOVETRAX_TESTS=ON -DDOVETRAX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $name: test"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "${ctest_args[@]}")
  echo "== $name: passed"
}

ctest_args=("$@")
lld=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
for build in "${builds[@]}"; do
  case "$build" in
    gcc)
      run_build gcc build-test -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DDOVETRAX_BENCH=ON ;;
    clang)
      run_build clang build-test-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
        -DDOVETRAX_LTO=OFF "${lld[@]}" ;;
    asan)
      run_build asan build-test-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DDOVETRAX_SANITIZE=ON -DDOVETRAX_LTO=OFF "${lld[@]}" ;;
    *)
      echo "scripts/test.sh: unknown build '$build' in DOVETRAX_TEST_BUILDS (gcc, clang, asan)" >&2
      exit 2 ;;
  esac
done
echo "== all passed: ${builds[*]}"
