#!/usr/bin/env bash
# scripts/run.sh with arguments, called from a folder outside the source
# tree: it runs dovetrax there, so the parts of a file in that folder land
# beside it and nowhere in the sources. In a pipe the build is quiet; on a
# terminal it shows its progress. The build itself is this build's: a
# stand-in cmake on PATH says what a build says and puts the programs of
# this build (DOVETRAX_BIN) into the folder run.sh builds into.
set -euo pipefail
source_dir=${DOVETRAX_SOURCE:?DOVETRAX_SOURCE is the source tree}
: "${DOVETRAX_BIN:?DOVETRAX_BIN is the folder of the built programs}"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-run.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/stand-in"
cat >"$tmp/stand-in/cmake" <<'EOF_CMAKE'
#!/bin/sh
case "$1" in
  --build)
    mkdir -p "$2/bin"
    ln -sf "$DOVETRAX_BIN/dovetrax" "$DOVETRAX_BIN/vek" "$2/bin/"
    echo "[100%] Built target dovetrax" ;;
  *) echo "-- Build files have been written" ;;
esac
EOF_CMAKE
chmod +x "$tmp/stand-in/cmake"
export PATH="$tmp/stand-in:$PATH" DOVETRAX_BUILD_DIR="$tmp/build"
cd "$tmp"
head -c 12000 /dev/urandom >NOTES.BIN
"$source_dir/scripts/run.sh" split NOTES.BIN -k 4 2>err || { cat err >&2; exit 1; }
ls NOTES.!1 NOTES.!2 >/dev/null || { echo "FAIL: no parts in the calling folder: $(ls)" >&2; exit 1; }
if ls "$source_dir"/NOTES.* >/dev/null 2>&1; then
  echo "FAIL: parts written into the source tree" >&2
  exit 1
fi
grep -q 'Split file DONE' err || { echo "FAIL: $(cat err)" >&2; exit 1; }
if grep -q 'Built target' err; then
  echo "FAIL: the build spoke into a pipe: $(cat err)" >&2
  exit 1
fi
# On a terminal (script gives one): the build's progress, then the program.
script -qec "'$source_dir/scripts/run.sh' --version" /dev/null </dev/null >terminal 2>&1 ||
  { echo "FAIL: run.sh on a terminal: $(cat terminal)" >&2; exit 1; }
tr -d '\r' <terminal >shown
grep -q '^Building dovetrax and vek' shown && grep -q 'Built target dovetrax' shown && grep -qx 'dovetrax 7.0' shown ||
  { echo "FAIL: run.sh on a terminal showed:" >&2; cat shown >&2; exit 1; }
echo "run.sh from another folder: parts written there; the build shown on a terminal only"
