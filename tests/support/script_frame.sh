# The frame of a test script of the built programs:
#
#   source "$(dirname "$0")/../support/script_frame.sh" NAME
#
# sets `bin` (the folder of the built programs, from DOVETRAX_BIN), makes a
# scratch folder `work` (dovetrax-NAME.XXXXXX under TMPDIR) that is removed
# at the exit, and goes into it; `fail MESSAGE` reports a failed check and
# counts it in `failures`, so that every check of the script runs.
bin=${DOVETRAX_BIN:?DOVETRAX_BIN is the folder of the built programs}
work=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
