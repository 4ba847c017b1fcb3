#!/usr/bin/env bash
# Archives travel and are unpacked on arrival: a ZIP made by zip (with
# folders) and an ARJ made by arj are split by dovetrax, recovered in a
# fresh folder and unpacked by unzip and arj into a new folder named after
# each archive (DOCS/, TOOLS/) into files equal to the originals. Where
# those names are taken the folders are "DOCS (2)" and "TOOLS (2)", and
# what stood there is left alone. An archive that holds one name twice
# makes the archiver ask on its own screen (" PKWARE "), and the key typed
# there reaches it.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init
command -v zip >/dev/null || { echo "zip is not installed" >&2; exit 1; }
command -v unzip >/dev/null || { echo "unzip is not installed" >&2; exit 1; }
command -v arj >/dev/null || { echo "arj is not installed" >&2; exit 1; }

send="$work/send"
zip_tree="$work/zip-tree"
arj_tree="$work/arj-tree"
mkdir -p "$send" "$zip_tree/docs/notes" "$arj_tree"
printf 'How to read these files.\nLine two.\n' >"$zip_tree/docs/readme.txt"
printf 'one\ntwo\nthree\n' >"$zip_tree/docs/notes/todo.txt"
head -c 30000 /dev/urandom >"$zip_tree/photo.bin"
printf 'The manual of the tool.\n' >"$arj_tree/manual.txt"
head -c 40000 /dev/urandom >"$arj_tree/tool.bin"
(cd "$zip_tree" && zip -q -r "$send/DOCS.ZIP" docs photo.bin) || e2e_fail "zip failed"
(cd "$arj_tree" && arj a "$send/TOOLS.ARJ" manual.txt tool.bin >/dev/null) || e2e_fail "arj a failed"
zip_files=(docs/readme.txt docs/notes/todo.txt photo.bin)
arj_files=(manual.txt tool.bin)
# One name twice: the second copy makes unzip ask.
python3 - "$send/TWICE.ZIP" <<'PY'
import sys, warnings, zipfile
warnings.simplefilter("ignore")
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    archive.writestr("note.txt", "the first note\n")
    archive.writestr("note.txt", "the second note\n")
PY

start_dovetrax "$send"
run_split DOCS.ZIP 5
end_job 'Split file DONE        '
check_parts "$send" DOCS DOCS.ZIP 5
run_split TOOLS.ARJ 5 ALL N
end_job 'Split file DONE        '
check_parts "$send" TOOLS TOOLS.ARJ 5 ALL
run_split TWICE.ZIP 5
end_job 'Split file DONE        '
quit_dovetrax

# Recovers NAME (typed) in the folder dovetrax runs in, for an archive whose
# archiver screen may ask nothing: the job ends as done.
recover_archive() {  # NAME
  run_recover "$1"
  end_job 'Recover file DONE      '
}

expect_unpacked() {  # TREE DIR FILE...
  local tree=$1 dir=$2 file
  shift 2
  for file in "$@"; do same_file "$tree/$file" "$dir/$file" "unpacked $file"; done
}

# A fresh folder: both archives come back and are unpacked without a question.
inbox="$work/inbox"
mkdir "$inbox"
cp "$send"/DOCS.!* "$send"/TOOLS.!* "$inbox/"
start_dovetrax "$inbox"
recover_archive DOCS.ZIP
same_file "$send/DOCS.ZIP" "$inbox/DOCS.ZIP" "the recovered ZIP archive"
expect_unpacked "$zip_tree" "$inbox/DOCS" "${zip_files[@]}"
recover_archive TOOLS.ARJ
same_file "$send/TOOLS.ARJ" "$inbox/TOOLS.ARJ" "the recovered ARJ archive"
expect_unpacked "$arj_tree" "$inbox/TOOLS" "${arj_files[@]}"
if [ -e "$inbox/DOCS.VEK" ] || [ -e "$inbox/TOOLS.VEK" ]; then e2e_fail "a VEK file is left: $(ls "$inbox")"; fi
for file in docs photo.bin manual.txt tool.bin; do
  [ -e "$inbox/$file" ] && e2e_fail "$file was unpacked into the folder itself"
done
quit_dovetrax

# A folder whose DOCS and TOOLS are taken already (a folder and a file):
# the archives go into "DOCS (2)" and "TOOLS (2)", and what was there stays.
again="$work/again"
mkdir -p "$again/DOCS/docs"
cp "$send"/DOCS.!* "$send"/TOOLS.!* "$send"/TWICE.!* "$again/"
echo 'an older readme' >"$again/DOCS/docs/readme.txt"
echo 'a file named TOOLS' >"$again/TOOLS"
start_dovetrax "$again"
recover_archive DOCS.ZIP
expect_unpacked "$zip_tree" "$again/DOCS (2)" "${zip_files[@]}"
[ "$(cat "$again/DOCS/docs/readme.txt")" = 'an older readme' ] || e2e_fail "the older readme was replaced"
[ "$(ls "$again/DOCS/docs")" = readme.txt ] || e2e_fail "something went into the older DOCS: $(ls "$again/DOCS/docs")"
recover_archive TOOLS.ARJ
expect_unpacked "$arj_tree" "$again/TOOLS (2)" "${arj_files[@]}"
[ "$(cat "$again/TOOLS")" = 'a file named TOOLS' ] || e2e_fail "the file TOOLS changed"

# The name twice: unzip asks on its screen, and y (Enter) takes the second.
run_recover TWICE.ZIP
wait_cells 1 35 ' PKWARE ' 30
expect_cells 1 1 '──────────────────────────────────'
tmux_wait_text 'replace TWICE/note.txt?'
tmux_type y
tmux_send Enter
end_job 'Recover file DONE      '
[ "$(cat "$again/TWICE/note.txt")" = 'the second note' ] || e2e_fail "the key did not reach unzip: $(cat "$again/TWICE/note.txt")"
quit_dovetrax
echo "archives_e2e: ok"
