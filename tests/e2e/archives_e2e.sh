#!/usr/bin/env bash
# Archives travel and are unpacked on arrival: a ZIP made by zip (with
# folders) and an ARJ made by arj are split by dovetrax, recovered in a
# fresh folder and unpacked there by unzip and arj into files equal to the
# originals. In a folder that already holds one of the archived files the
# archiver asks on its own screen (" PKWARE ", " ARJ ") and the key typed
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

start_dovetrax "$send"
run_split DOCS.ZIP 5
end_job 'Split file DONE        '
check_parts "$send" DOCS DOCS.ZIP 5
run_split TOOLS.ARJ 5 ALL N
end_job 'Split file DONE        '
check_parts "$send" TOOLS TOOLS.ARJ 5 ALL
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
expect_unpacked "$zip_tree" "$inbox" "${zip_files[@]}"
recover_archive TOOLS.ARJ
same_file "$send/TOOLS.ARJ" "$inbox/TOOLS.ARJ" "the recovered ARJ archive"
expect_unpacked "$arj_tree" "$inbox" "${arj_files[@]}"
if [ -e "$inbox/DOCS.VEK" ] || [ -e "$inbox/TOOLS.VEK" ]; then e2e_fail "a VEK file is left: $(ls "$inbox")"; fi
quit_dovetrax

# A folder that holds an older copy of one file of each archive: the
# archiver asks on its screen, and y (Enter) replaces the copy.
again="$work/again"
mkdir -p "$again/docs"
cp "$send"/DOCS.!* "$send"/TOOLS.!* "$again/"
echo 'an older readme' >"$again/docs/readme.txt"
echo 'an older manual' >"$again/manual.txt"
start_dovetrax "$again"
run_recover DOCS.ZIP
wait_cells 1 35 ' PKWARE ' 30
expect_cells 1 1 '──────────────────────────────────'
tmux_wait_text 'replace docs/readme.txt?'
tmux_type y
tmux_send Enter
end_job 'Recover file DONE      '
expect_unpacked "$zip_tree" "$again" "${zip_files[@]}"
run_recover TOOLS.ARJ
wait_cells 1 35 ' ARJ ' 30
tmux_wait_text 'Overwrite?'
tmux_type y
tmux_send Enter
end_job 'Recover file DONE      '
expect_unpacked "$arj_tree" "$again" "${arj_files[@]}"
quit_dovetrax
echo "archives_e2e: ok"
