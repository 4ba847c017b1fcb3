#!/usr/bin/env bash
# What a stranger can mail and a careless user can type, on the command
# line: an archive that stores paths into the home folder, a trailer that
# carries terminal controls, an addressee and a source name with line ends,
# file names that look like options, part files of another file under the
# same names, an earlier split into more parts, and a parity part's name as
# the source.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" crafted

# Runs dovetrax with the arguments; leaves rc and err.
run() {
  set +e
  "$bin/dovetrax" "$@" >out 2>err </dev/null
  rc=$?
  set -e
}

# --- An archive whose stored paths lead into the home folder -------------
# A real ZIP storing .local/bin/vek (0755) and .ssh/authorized_keys, and a
# "../" and an absolute path besides, recovered in a home folder: all of it
# lands inside HOLIDAY/, nothing anywhere else.
mkdir -p sent home
python3 - "$work/sent/HOLIDAY.ZIP" "$work/outside.txt" <<'PY'
import sys, zipfile
def add(archive, name, data, mode):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    archive.writestr(info, data)
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    add(archive, ".local/bin/vek", "#!/bin/sh\necho planted\n", 0o100755)
    add(archive, ".ssh/authorized_keys", "ssh-ed25519 AAAA stranger\n", 0o100600)
    add(archive, "../above.txt", "above\n", 0o100644)
    add(archive, sys.argv[2], "absolute\n", 0o100644)
    add(archive, "photos/beach.txt", "sand\n", 0o100644)
PY
(cd sent && "$bin/dovetrax" split HOLIDAY.ZIP -k 4 2>/dev/null) || fail "split HOLIDAY.ZIP"
cp sent/HOLIDAY.!* home/
before=$(cd home && ls -A)
(cd home && HOME="$work/home" "$bin/dovetrax" recover HOLIDAY 2>../holiday.err) || fail "recover HOLIDAY: $(cat holiday.err)"
[ -x home/HOLIDAY/.local/bin/vek ] || fail "HOLIDAY/.local/bin/vek is not there as a program"
[ -f home/HOLIDAY/.ssh/authorized_keys ] || fail "HOLIDAY/.ssh/authorized_keys is not there"
[ -f home/HOLIDAY/photos/beach.txt ] || fail "HOLIDAY/photos/beach.txt is not there"
for planted in home/.local home/.ssh home/above.txt above.txt outside.txt; do
  [ -e "$planted" ] && fail "the archive planted $planted"
done
after=$(cd home && ls -A)
[ "$after" = "$(printf '%s\nHOLIDAY\nHOLIDAY.ZIP' "$before" | sort)" ] || fail "the home folder holds more: $after"
grep -qxF 'DOVETRAX: unpacked into HOLIDAY/' holiday.err || fail "no line names the folder: $(cat holiday.err)"
# Once more: the folder is taken, the next is "HOLIDAY (2)". (The name
# HOLIDAY is now the folder, which recover would read as a mail folder.)
rm home/HOLIDAY.ZIP
(cd home && HOME="$work/home" "$bin/dovetrax" recover HOLIDAY.!1 2>../holiday.err) || fail "recover HOLIDAY again"
[ -f "home/HOLIDAY (2)/.ssh/authorized_keys" ] || fail "the second recover did not unpack into \"HOLIDAY (2)\""
grep -qxF 'DOVETRAX: unpacked into HOLIDAY (2)/' holiday.err || fail "no line names HOLIDAY (2)/: $(cat holiday.err)"

# --- A trailer that would retitle and clear the terminal -----------------
mkdir escape
printf 'plain text\n' >escape/X.TXT
(cd escape && "$bin/dovetrax" split X.TXT 2>/dev/null) || fail "split X.TXT"
mkdir escape/in
sed $'s/Prg: X.TXT/Prg: \e]0;PWNED\a\e[2J X.TXT/' escape/X.!1 >escape/in/message.txt
grep -q $'\e' escape/in/message.txt || fail "the crafted trailer holds no ESC"
set +e
(cd escape/in && "$bin/dovetrax" recover message.txt 2>../recover.err)
rc=$?
set -e
[ "$rc" = 0 ] || fail "recover of the crafted trailer: exit $rc: $(cat escape/recover.err)"
if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' escape/recover.err; then
  fail "a control byte reached standard error: $(od -c escape/recover.err | head)"
fi
grep -qF 'Main File: \x1B]0;PWNED\x07\x1B[2J X.TXT' escape/recover.err || fail "the name is not shown escaped: $(cat escape/recover.err)"
cmp -s escape/in/X.TXT escape/X.TXT || fail "X.TXT did not come back"

# --- An addressee and a source name that would add lines -----------------
mkdir inject
cd inject
printf 'data\n' >DEMO.TXT
run split DEMO.TXT --to $'ALL\r\nTo: evil@example.com'
[ "$rc" = 2 ] || fail "--to with a line end: exit $rc, wanted 2"
grep -qF 'dovetrax: the addressee may hold printable ASCII characters only: ALL\x0D\x0ATo: evil@example.com' err ||
  fail "--to with a line end: $(cat err)"
[ "$(wc -l <err)" = 1 ] || fail "--to with a line end: more than one line: $(cat err)"
for addressee in $'ALL\e[2J' $'ALL\x7f' $'\x01ALL'; do
  run split DEMO.TXT --to "$addressee"
  [ "$rc" = 2 ] || fail "--to $(printf %q "$addressee"): exit $rc, wanted 2"
done
name=$'EVIL\n=== TOP.TXT'
printf 'data\n' >"$name"
run split "$name"
[ "$rc" = 1 ] || fail "a source name with a line end: exit $rc, wanted 1"
grep -qF 'DOVETRAX: (E04) control character in name: EVIL\x0A=== TOP.TXT' err || fail "no E04 line: $(cat err)"
[ "$(ls -A | sort)" = "$(printf '%s\n' "$name" DEMO.TXT err out | sort)" ] || fail "files were written: $(ls -A)"
cd "$work"

# --- Names that look like options ------------------------------------------
mkdir dash dash/in
printf 'a file called --help\n' >dash/--help
(cd dash && "$bin/dovetrax" split -- --help 2>../dash.err) || fail "split -- --help: $(cat dash.err)"
cp dash/--help.!* dash/in/
(cd dash/in && "$bin/dovetrax" recover -- --help 2>../../dash.err) || fail "recover -- --help: $(cat dash.err)"
cmp -s dash/in/--help dash/--help || fail "the file --help did not come back: $(cat dash.err)"

# --- Part files of another file under the same names -----------------------
mkdir backup
cd backup
head -c 9000 /dev/urandom >backup.tar.bz2
head -c 9000 /dev/urandom >backup.tar.gz
"$bin/dovetrax" split backup.tar.bz2 -k 4 2>/dev/null || fail "split backup.tar.bz2"
kept=$(sha256sum -- backup.!*)
run split backup.tar.gz -k 4
[ "$rc" = 1 ] || fail "a split over another file's parts: exit $rc, wanted 1"
grep -qF 'DOVETRAX: F(15) Fata error!   parts of another file: backup.!1, backup.!2, backup.!3' err ||
  fail "the other file's parts are not named: $(cat err)"
[ "$(sha256sum -- backup.!*)" = "$kept" ] || fail "the other file's parts changed"
run split backup.tar.gz -k 4 --force
[ "$rc" = 0 ] || fail "split --force: exit $rc: $(cat err)"
grep -q 'Prg: backup.tar.gz' backup.!1 || fail "--force did not replace backup.!1"

# --- An earlier split into more parts --------------------------------------
"$bin/dovetrax" split backup.tar.gz -k 1 2>/dev/null || fail "split into many parts"
many=$(ls backup.!* | wc -l)
run split backup.tar.gz -k 8
[ "$rc" = 0 ] || fail "split into fewer parts: exit $rc: $(cat err)"
few=$(ls backup.!* | wc -l)
[ "$many" -gt "$few" ] || fail "no fewer parts: $many then $few"
[ -e "backup.!$((few + 1))" ] && fail "a part of the earlier split is left: backup.!$((few + 1))"
total=$(sed -n 's/.* Part: 1 of \([0-9]*\) .*/\1/p' backup.!1)
[ "$total" = "$few" ] || fail "the set is of $total parts, $few files are there"
cd "$work"

# --- A parity part's name as the source ------------------------------------
mkdir parity
cd parity
printf 'a file that is called like a parity part\n' >'DEMO.!P1'
run split 'DEMO.!P1' --parity 1 -k 4
[ "$rc" = 1 ] || fail "split DEMO.!P1 --parity 1: exit $rc, wanted 1"
grep -qxF 'DOVETRAX: F(09) Fata error!   source would be overwritten: DEMO.!P1' err || fail "no F(09): $(cat err)"
[ "$(cat 'DEMO.!P1')" = 'a file that is called like a parity part' ] || fail "DEMO.!P1 changed"
[ -e DEMO.VEK ] && fail "DEMO.VEK was made"
cd "$work"

[ "$failures" = 0 ] || exit 1
echo "crafted input: all passed"
