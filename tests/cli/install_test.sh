#!/usr/bin/env bash
# The install: `cmake --install` into a fresh prefix gives the two programs,
# the mail module in the private library folder, the three manual pages
# (compressed), the licence and the changelog; the installed dovetrax splits
# and recovers with a PATH that holds only the system folders (vek found
# beside it), reads a base64 message through its installed module, and the
# pages render with man -l.
# The Debian package has tests of its own (tests/package/).
set -euo pipefail
build=${DOVETRAX_BUILD:?DOVETRAX_BUILD is the build folder}
module_dir=${DOVETRAX_MODULE_DIR:?DOVETRAX_MODULE_DIR is the folder of the mail module below the prefix}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . -type f | sort)
wanted=$(printf '%s\n' ./bin/dovetrax ./bin/vek "./$module_dir/dovetrax-mime.so" ./share/man/man1/dovetrax.1.gz ./share/man/man1/vek.1.gz \
  ./share/man/man5/dovetrax.5.gz ./share/doc/dovetrax/copyright ./share/doc/dovetrax/changelog.gz \
  ./share/lintian/overrides/dovetrax | sort)
[ "$installed" = "$wanted" ] || fail "installed files:"$'\n'"$installed"$'\n'"wanted:"$'\n'"$wanted"

mkdir "$tmp/out" "$tmp/back"
head -c 20000 /dev/urandom >"$tmp/out/DEMO.BIN"
if (cd "$tmp/out" && env -i HOME="$tmp" PATH=/usr/bin:/bin "$prefix/bin/dovetrax" split DEMO.BIN -k 4 \
  2>"$tmp/split.err"); then
  [ -e "$tmp/out/DEMO.!1" ] || fail "the installed dovetrax wrote no parts: $(cat "$tmp/split.err")"
  cp "$tmp"/out/DEMO.!* "$tmp/back/"
  (cd "$tmp/back" && env -i HOME="$tmp" PATH=/usr/bin:/bin "$prefix/bin/dovetrax" recover DEMO 2>"$tmp/recover.err") ||
    fail "the installed dovetrax could not recover: $(cat "$tmp/recover.err")"
  cmp -s "$tmp/back/DEMO.BIN" "$tmp/out/DEMO.BIN" || fail "the installed dovetrax restored other bytes"
  mkdir "$tmp/mail"
  { printf 'From: a@example.org\nSubject: DEMO.BIN\nMIME-Version: 1.0\nContent-Transfer-Encoding: base64\n\n'
    cat "$tmp"/out/DEMO.!* | base64; } >"$tmp/mail/demo.eml"
  (cd "$tmp/mail" && env -i HOME="$tmp" PATH=/usr/bin:/bin "$prefix/bin/dovetrax" recover demo.eml \
    2>"$tmp/mail.err") || fail "the installed dovetrax could not read a base64 message: $(cat "$tmp/mail.err")"
  cmp -s "$tmp/mail/DEMO.BIN" "$tmp/out/DEMO.BIN" || fail "the base64 message restored other bytes"
else
  fail "the installed dovetrax could not split: $(cat "$tmp/split.err")"
fi

for page in man1/dovetrax.1.gz man1/vek.1.gz man5/dovetrax.5.gz; do
  MANWIDTH=80 man -l "$prefix/share/man/$page" >"$tmp/page" 2>"$tmp/page.err" || fail "man -l $page failed"
  [ -s "$tmp/page.err" ] && fail "man -l $page warns: $(cat "$tmp/page.err")"
  grep -q '^NAME' "$tmp/page" && grep -q '^SEE ALSO' "$tmp/page" || fail "man -l $page: no NAME or SEE ALSO"
done
grep -q 'Fata error!   DEMO.!3 missing.' <(MANWIDTH=200 man -l "$prefix/share/man/man1/dovetrax.1.gz" 2>/dev/null) ||
  fail "dovetrax(1) does not quote the F(04) message"

# What a user looks for in the pages: the sections, the variables, the
# note on the shell's "!", vek's synopsis.
page=$prefix/share/man
section() {  # PAGE HEADING: the section's text
  MANWIDTH=200 man -l "$page/$1" 2>/dev/null | sed -n "/^$2\$/,/^[A-Z]/p" | sed '1d;$d'
}
for heading in SYNOPSIS "EXIT STATUS" ENVIRONMENT FILES NOTES EXAMPLES "SEE ALSO"; do
  [ -n "$(section man1/dovetrax.1.gz "$heading")" ] || fail "dovetrax(1) has no $heading"
done
for variable in PATH TERM NO_COLOR DOVETRAX_SENDMAIL; do
  section man1/dovetrax.1.gz ENVIRONMENT | grep -q "^ *$variable\b" || fail "dovetrax(1) ENVIRONMENT lacks $variable"
done
section man1/dovetrax.1.gz NOTES | grep -qF "dovetrax recover 'photos.!1'" || fail "dovetrax(1) lacks the note on !"
section man1/dovetrax.1.gz COMMANDS | grep -q 'cut at its first dot' || fail "dovetrax(1): NAME is not cut at the first dot"
examples=$(section man1/dovetrax.1.gz EXAMPLES)
for example in 'dovetrax split photos.zip' '--parity 3 --to' 'dovetrax recover --no-unpack ~/Mail/inbox' \
  'dovetrax collect' '--parity 2 --mail' 'dovetrax recover -C ~/restored ~/Maildir'; do
  grep -q -- "$example" <<<"$examples" || fail "dovetrax(1) EXAMPLES lacks $example"
done
synopsis=$(section man1/vek.1.gz SYNOPSIS)
for line in 'vek FILE' 'vek --check FILE' 'vek --help | --version'; do
  grep -qx " *$line" <<<"$synopsis" || fail "vek(1) SYNOPSIS lacks \"$line\": $synopsis"
done
for heading in "EXIT STATUS" ENVIRONMENT EXAMPLES "SEE ALSO"; do
  [ -n "$(section man1/vek.1.gz "$heading")" ] || fail "vek(1) has no $heading"
done
[ -n "$(section man5/dovetrax.5.gz FILES)" ] || fail "dovetrax(5) has no FILES"

[ "$failures" = 0 ] || exit 1
echo "install: all passed"
