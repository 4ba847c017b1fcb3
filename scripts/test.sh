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
#                              sanitizers, linked with lld; its debug
#                              information is the line tables alone, all
#                              that a sanitizer's stack trace reads for
#                              its files and lines
#
# The builds use Ninja. Warnings in src/ are errors in every build. The
# code under test (src/) has the flags of its build; the code of the tests
# (tests/) is compiled with -Og in every build, as the optimiser's time on
# it would be most of the compiling and it drives and checks, and the
# GoogleTest header is precompiled once a build.
#
# The three builds run side by side, each configured, built and tested on
# its own, with its output in its folder's test-run.log: one build's tests
# run while another still compiles. All three compile at the same
# priority: the sanitizer build, the longest to compile and to test, ends
# the run, and holding it back made the whole run longer. The run through
# Postfix holds the machine's Postfix, so the three builds' runs of it go
# one after the other. A line for each step says how far each build is; at
# the end the logs follow one after the other, each between lines that name
# its build, and the status fails when any build failed.
# A single build (DOVETRAX_TEST_BUILDS=gcc) writes its output as it goes.
#
# DOVETRAX_TEST_BUILDS names the builds to run (all three when unset;
# DOVETRAX_TEST_BUILDS=gcc is the quick pass). Extra arguments go to ctest
# (scripts/test.sh -R kit).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test

read -r -a builds <<<"${DOVETRAX_TEST_BUILDS:-gcc clang asan}"
jobs="$(nproc)"
ctest_args=("$@")

# A sanitizer report ends the program with a failure, so any finding fails
# its test; the leak check runs at every exit.
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Every compile goes through ccache, whose cache (~/.cache/ccache unless
# CCACHE_DIR says otherwise) outlives the clone: a run on a fresh clone
# compiles only what changed since an earlier run on this machine. The
# paths of the clone are made relative (CCACHE_BASEDIR), so that a clone
# in another folder finds the same entries; the precompiled GoogleTest
# header is cached as well (the sloppiness that needs). The link steps,
# the whole-program optimisation of the shipped programs among them, are
# never cached. A compile the cache lacks runs once, as without the cache:
# the cache learns which headers it read from the list the compiler writes
# for Ninja (CCACHE_DEPEND), with no second pass of the preprocessor.
# DOVETRAX_TEST_CCACHE=0 compiles everything afresh.
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=)
if [ "${DOVETRAX_TEST_CCACHE:-1}" != 0 ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=1
  export CCACHE_DEPEND=1
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
fi

lld=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
# Sets dir and args (the configure arguments) for the build NAME.
settings() {
  case "$1" in
    gcc)
      dir=build-test
      args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DDOVETRAX_BENCH=ON) ;;
    clang)
      dir=build-test-clang
      args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DDOVETRAX_LTO=OFF "${lld[@]}") ;;
    asan)
      dir=build-test-asan
      args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
            -DDOVETRAX_SANITIZE=ON -DDOVETRAX_LTO=OFF "${lld[@]}") ;;
    *)
      echo "scripts/test.sh: unknown build '$1' in DOVETRAX_TEST_BUILDS (gcc, clang, asan)" >&2
      exit 2 ;;
  esac
}
for build in "${builds[@]}"; do settings "$build"; done

side_by_side=
[ "${#builds[@]}" -gt 1 ] && side_by_side=1
exec 3>&1
# A step of a build: in its output, and on the terminal when the builds run
# side by side.
say() {
  echo "== $*"
  if [ -n "$side_by_side" ]; then echo "== $*" >&3; fi
}

# Configures, builds and tests the build NAME, in DIR with ARGS.
run_build() {
  local name="$1" dir="$2" started=$SECONDS built
  shift 2
  say "$name: configure and build in $dir/"
  cmake -S . -B "$dir" -G Ninja -DDOVETRAX_TESTS=ON -DDOVETRAX_WERROR=ON "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  built=$SECONDS
  say "$name: built in $((built - started)) s; test"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "${ctest_args[@]}")
  say "$name: passed, tests in $((SECONDS - built)) s"
}

# A folder configured earlier for another generator starts afresh.
for build in "${builds[@]}"; do
  settings "$build"
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
done

if [ -z "$side_by_side" ]; then
  settings "${builds[0]}"
  run_build "${builds[0]}" "$dir" "${args[@]}"
  echo "== all passed: ${builds[*]}"
  exit 0
fi

# Each build in a process group of its own, so that an interrupt ends all
# of each.
set -m
pids=()
stop() {
  for pid in "${pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  exit 130
}
trap stop INT TERM
for build in "${builds[@]}"; do
  settings "$build"
  mkdir -p "$dir"
  run_build "$build" "$dir" "${args[@]}" </dev/null >"$dir/test-run.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!builds[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed+=("${builds[$i]}")
    echo "== ${builds[$i]}: FAILED" >&3
  fi
done
trap - INT TERM

for build in "${builds[@]}"; do
  settings "$build"
  echo
  echo "== $build: the log of $dir/ ($dir/test-run.log)"
  cat "$dir/test-run.log"
  echo "== $build: end of its log"
done
echo
if [ "${#failed[@]}" -gt 0 ]; then
  echo "== FAILED: ${failed[*]} (of ${builds[*]})"
  exit 1
fi
echo "== all passed: ${builds[*]}"
