#!/usr/bin/env bash
# scripts/run.sh with arguments, called from a folder outside the source
# tree: it runs dovetrax there (the programs of this build, DOVETRAX_BIN), so
# the parts of a file in that folder land beside it and nowhere in the
# sources.
set -euo pipefail
source_dir=${DOVETRAX_SOURCE:?DOVETRAX_SOURCE is the source tree}
: "${DOVETRAX_BIN:?DOVETRAX_BIN is the folder of the built programs}"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-run.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
head -c 12000 /dev/urandom >NOTES.BIN
"$source_dir/scripts/run.sh" split NOTES.BIN -k 4 2>err || { cat err >&2; exit 1; }
ls NOTES.!1 NOTES.!2 >/dev/null || { echo "FAIL: no parts in the calling folder: $(ls)" >&2; exit 1; }
if ls "$source_dir"/NOTES.* >/dev/null 2>&1; then
  echo "FAIL: parts written into the source tree" >&2
  exit 1
fi
grep -q 'Split file DONE' err || { echo "FAIL: $(cat err)" >&2; exit 1; }
echo "run.sh from another folder: parts written there"
