#!/usr/bin/env bash
# The package's maintainer is set when configuring: the name and address
# given reach the package's control data, the changelog's signature and the
# copyright file; the default is an address, and one that names this
# machine only is refused at configure time.
set -euo pipefail
source_dir=${DOVETRAX_SOURCE:?DOVETRAX_SOURCE is the source tree}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-maintainer.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
configure() {  # FOLDER ARGS...
  local folder=$1
  shift
  env -u DEBFULLNAME -u DEBEMAIL cmake -S "$source_dir" -B "$folder" -DDOVETRAX_TESTS=OFF -DDOVETRAX_LTO=OFF \
    -DCMAKE_CXX_COMPILER="${DOVETRAX_CXX:-c++}" "$@" >"$folder.log" 2>&1
}

# The five configures run side by side, each in a folder of its own; each
# status lands in FOLDER.status.
configure_in_background() {  # FOLDER ARGS...
  local folder=$1
  (
    set +e
    configure "$@"
    echo $? >"$folder.status"
  ) &
}
refused=(dovetrax@localhost root@localhost.localdomain nobody)
configure_in_background "$tmp/given" -DDOVETRAX_MAINTAINER_NAME="Ann Example" -DDOVETRAX_MAINTAINER_EMAIL=ann@example.net
configure_in_background "$tmp/default"
for i in "${!refused[@]}"; do
  configure_in_background "$tmp/refused$i" -DDOVETRAX_MAINTAINER_EMAIL="${refused[$i]}"
done
wait
configured() { [ "$(cat "$1.status")" = 0 ]; }  # FOLDER

configured "$tmp/given" || fail "configure with a maintainer: $(tail -5 "$tmp/given.log")"
grep -qF 'set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ann Example <ann@example.net>")' "$tmp/given/CPackConfig.cmake" ||
  fail "the package's maintainer is not the one given: $(grep MAINTAINER "$tmp/given/CPackConfig.cmake")"
grep -qF ' -- Ann Example <ann@example.net>  ' "$tmp/given/package-files/changelog" ||
  fail "the changelog is not signed by the maintainer given: $(tail -1 "$tmp/given/package-files/changelog")"
grep -qF 'Upstream-Contact: Ann Example <ann@example.net>' "$tmp/given/package-files/copyright" ||
  fail "the copyright file does not name the maintainer given"

configured "$tmp/default" || fail "configure with the defaults: $(tail -5 "$tmp/default.log")"
default=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_MAINTAINER "\(.*\)")$/\1/p' "$tmp/default/CPackConfig.cmake")
[[ "$default" == ?*" <"?*@?*.?*">" && "$default" != *localhost* ]] || fail "the default maintainer: \"$default\""

for i in "${!refused[@]}"; do
  if configured "$tmp/refused$i"; then
    fail "configure took the maintainer address ${refused[$i]}"
  elif ! grep -q 'DOVETRAX_MAINTAINER_EMAIL' "$tmp/refused$i.log"; then
    fail "configure with ${refused[$i]} failed otherwise: $(tail -5 "$tmp/refused$i.log")"
  fi
done

[ "$failures" = 0 ] || exit 1
echo "maintainer: set at configure time, machine-local addresses refused"
