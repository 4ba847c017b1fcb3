#!/usr/bin/env bash
# Builds the Debian package of this build with cpack into a folder of its
# own, for the package tests; exactly one .deb is made.
set -euo pipefail
build=${DOVETRAX_BUILD:?DOVETRAX_BUILD is the build folder}
out=${DOVETRAX_PACKAGE_DIR:?DOVETRAX_PACKAGE_DIR is where the package goes}
rm -rf "$out"
mkdir -p "$out"
if ! (cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1); then
  echo "FAIL: cpack:" >&2
  cat "$out/cpack.log" >&2
  exit 1
fi
shopt -s nullglob
debs=("$out"/*.deb)
[ ${#debs[@]} = 1 ] || { echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}" >&2; exit 1; }
echo "built $(basename "${debs[0]}")"
