#!/usr/bin/env bash
# The Debian package as Debian's tools judge it: lintian --pedantic (and its
# informational tags) finds nothing, beyond the tags the package overrides
# with their reasons; hardening-check finds every hardening feature in both
# programs; the files, the dependencies, the compressed pages and the
# changelog are as a Debian package has them.
set -euo pipefail
out=${DOVETRAX_PACKAGE_DIR:?DOVETRAX_PACKAGE_DIR holds the package}
if [ "${DOVETRAX_HARDENED:-0}" != 1 ]; then
  echo "skipped: this build is made without the hardening flags (the sanitizer build);" \
    "the package is judged from the gcc and clang builds"
  exit 77
fi
deb=$(ls "$out"/*.deb)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-lint.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for tool in lintian hardening-check dpkg-deb readelf; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh --test)" >&2; exit 1; }
done

echo "--- $(basename "$deb")"
dpkg-deb -f "$deb"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$tmp/contents"
module=./usr/${DOVETRAX_MODULE_DIR:?DOVETRAX_MODULE_DIR is the folder of the mail module}/dovetrax-mime.so
printf '%s\n' ./usr/bin/dovetrax ./usr/bin/vek "$module" ./usr/share/man/man1/dovetrax.1.gz ./usr/share/man/man1/vek.1.gz \
  ./usr/share/man/man5/dovetrax.5.gz ./usr/share/doc/dovetrax/copyright ./usr/share/doc/dovetrax/changelog.gz \
  ./usr/share/lintian/overrides/dovetrax | sort >"$tmp/wanted"
diff "$tmp/wanted" "$tmp/contents" >&2 || fail "the package's files are not those wanted (- wanted, + found)"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libncursesw6 zlib1g libgmime-3.0-0 libisal2 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends does not name $library: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$recommends" == *unzip* && "$recommends" == *arj* ]] || fail "Recommends: $recommends"

dpkg-deb -x "$deb" "$tmp/root"
# gzip -9n: no name and no time stamp in the header (flags without FNAME,
# MTIME zero), the best compression (XFL 2).
for file in usr/share/man/man1/dovetrax.1.gz usr/share/man/man1/vek.1.gz usr/share/man/man5/dovetrax.5.gz \
  usr/share/doc/dovetrax/changelog.gz; do
  header=$(od -An -tu1 -N9 "$tmp/root/$file" | tr -s ' ' | sed 's/^ //')
  read -r -a byte <<<"$header"
  [ "${byte[0]} ${byte[1]}" = "31 139" ] || { fail "$file is not gzip"; continue; }
  (( (byte[3] & 8) == 0 )) || fail "$file holds the name of the file compressed"
  [ "${byte[4]}${byte[5]}${byte[6]}${byte[7]}" = 0000 ] || fail "$file holds a time stamp"
  [ "${byte[8]}" = 2 ] || fail "$file is not compressed with -9 (XFL ${byte[8]})"
done
version=$(dpkg-deb -f "$deb" Version)
top=$(gzip -dc "$tmp/root/usr/share/doc/dovetrax/changelog.gz" | head -1)
[[ "$top" == "dovetrax ($version) "* ]] || fail "the changelog's latest entry is not version $version: $top"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
gzip -dc "$tmp/root/usr/share/doc/dovetrax/changelog.gz" | grep -qF -- " -- $maintainer  " ||
  fail "the changelog's entry is not signed by the maintainer $maintainer"
cmp -s <(sed -n '/^Copyright: /,$p' "$tmp/root/usr/share/doc/dovetrax/copyright" | sed -n '/^License: /,$p' |
  tail -n +2 | sed 's/^ \.$//; s/^ //') <(sed -n '/^Permission/,$p' "$DOVETRAX_SOURCE/LICENSE") ||
  fail "the copyright file does not hold the terms of LICENSE"

echo "--- lintian --pedantic --info"
lintian --pedantic --info --fail-on error,warning,info,pedantic "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err" ||
  fail "lintian: $(cat "$tmp/lintian" "$tmp/lintian.err")"
[ -s "$tmp/lintian" ] && fail "lintian tags:"$'\n'"$(cat "$tmp/lintian")"

echo "--- hardening-check"
# Control-flow protection shows only when the C library's start files carry
# it too; where they do not (Debian 12), no program can have it, and only
# the rest is asked for.
options=()
start_files=$("${DOVETRAX_CXX:-c++}" -print-file-name=Scrt1.o 2>/dev/null || true)
if [ -f "$start_files" ] && ! readelf -n "$start_files" 2>/dev/null | grep -q 'IBT, SHSTK'; then
  echo "($start_files carries no control-flow protection; not asked for)"
  options+=(--nocfprotection)
fi
hardening-check "${options[@]}" "$tmp/root/usr/bin/dovetrax" >"$tmp/hardening" 2>&1 ||
  fail "hardening-check:"$'\n'"$(cat "$tmp/hardening")"
cat "$tmp/hardening"
# With clang, the C library of Debian 12 (glibc 2.36) checks no printf of
# any kind under _FORTIFY_SOURCE (its wrappers need gcc's __va_arg_pack),
# and printf is the only call of vek's that it checks with gcc; dovetrax
# above has checked calls with either compiler.
if "${DOVETRAX_CXX:-c++}" --version 2>/dev/null | grep -q clang &&
  ! hardening-check -R "$tmp/root/usr/bin/vek" 2>/dev/null | grep -q '_chk$'; then
  echo "(vek built with clang: no checked call to find; Fortify Source not asked for)"
  options+=(--nofortify)
fi
hardening-check "${options[@]}" "$tmp/root/usr/bin/vek" >"$tmp/hardening" 2>&1 ||
  fail "hardening-check:"$'\n'"$(cat "$tmp/hardening")"
cat "$tmp/hardening"

[ "$failures" = 0 ] || exit 1
echo "package: lintian and hardening-check clean"
