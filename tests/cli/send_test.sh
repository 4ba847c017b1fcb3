#!/usr/bin/env bash
# Mail out through a sendmail that records what it is given: split --mail
# and send, the arguments sendmail gets, the messages' header fields and
# thread, a sendmail that refuses a message, and the addresses refused
# before anything is split or sent. The messages recorded are recovered
# back into the file.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" send

# The recording sendmail: call n leaves args.n (one argument a line) and
# message.n in $RECORD; call $REFUSE_AT exits with $REFUSE_CODE.
cat >sendmail <<'SH'
#!/bin/sh
n=$(($(cat "$RECORD/count" 2>/dev/null || echo 0) + 1))
echo "$n" >"$RECORD/count"
printf '%s\n' "$@" >"$RECORD/args.$n"
cat >"$RECORD/message.$n"
if [ "${REFUSE_AT:-0}" = "$n" ]; then echo "sendmail: no" >&2; exit "${REFUSE_CODE:-1}"; fi
SH
chmod +x sendmail
export RECORD="$work/record"

# Runs dovetrax in the current folder with a fresh record; leaves rc, err
# and sent (the number of sendmail calls).
run() {
  rm -rf "$RECORD" && mkdir "$RECORD"
  set +e
  "$bin/dovetrax" "$@" >out 2>err
  rc=$?
  set -e
  sent=$(cat "$RECORD/count" 2>/dev/null || echo 0)
}
header() { sed '/^$/q' "$RECORD/message.$1"; }
field() { header "$1" | grep -i "^$2: " | cut -d' ' -f2-; }

mkdir a && cd a
head -c 40000 /dev/urandom >DATA.BIN
run split DATA.BIN -k 4 --parity 2 --mail one@example.org --mail two@example.org --from me@example.org \
  --sendmail ../sendmail
[ "$rc" = 0 ] || fail "split --mail: exit $rc, $(cat err)"
data=$(ls | grep -c '^DATA\.![0-9]*$')
parity=$(ls DATA.!P* | wc -l)
[ "$sent" = $((data + parity)) ] || fail "split --mail: $sent messages for $data parts and $parity parity parts"
first_id=$(field 1 Message-Id)
for ((n = 1; n <= sent; n++)); do
  [ "$(cat "$RECORD/args.$n")" = "$(printf '%s\n' -oi -f me@example.org -- one@example.org two@example.org)" ] ||
    fail "message $n: sendmail given: $(cat "$RECORD/args.$n")"
  [ "$(field "$n" To)" = "one@example.org, two@example.org" ] || fail "message $n: To: $(field "$n" To)"
  [ "$(field "$n" From)" = "me@example.org" ] || fail "message $n: From: $(field "$n" From)"
  set=$(field "$n" X-Dovetrax-Set)
  [[ "$set" =~ ^0x[0-9A-F]+\ $data\ DATA.BIN$ ]] || fail "message $n: X-Dovetrax-Set: $set"
  header "$n" | grep -qxF 'Content-Transfer-Encoding: 7bit' || fail "message $n: no 7bit"
  if [ "$n" -le "$data" ]; then want="DATA.BIN part $n of $data"; else want="DATA.BIN parity $((n - data)) of $parity"; fi
  [ "$(field "$n" Subject)" = "$want" ] || fail "message $n: Subject: $(field "$n" Subject), wanted $want"
  if [ "$n" = 1 ]; then
    header 1 | grep -qi '^In-Reply-To:' && fail "the first message replies to something"
  else
    [ "$(field "$n" In-Reply-To)" = "$first_id" ] && [ "$(field "$n" References)" = "$first_id" ] ||
      fail "message $n is not in the thread of $first_id: $(header "$n")"
  fi
done
[ "$(sed '1,/^$/d' "$RECORD/message.2")" = "$(tr -d '\r' <DATA.!2)" ] || fail "message 2 is not DATA.!2 with LF"
mkdir ../back
cp "$RECORD"/message.* ../back/
(cd ../back && "$bin/dovetrax" recover message.* 2>err) || fail "recover the messages: $(cat ../back/err)"
cmp -s ../back/DATA.BIN DATA.BIN || fail "the messages recovered do not give DATA.BIN"

# DOVETRAX_SENDMAIL when --sendmail is not given; send mails existing parts.
export DOVETRAX_SENDMAIL="$work/sendmail"
run send again@example.org -- DATA.!3 DATA.!P1
[ "$rc" = 0 ] && [ "$sent" = 2 ] || fail "send two part files: exit $rc, $sent messages, $(cat err)"
[ "$(field 1 Subject)" = "DATA.BIN part 3 of $data" ] && [ "$(field 2 Subject)" = "DATA.BIN parity 1 of $parity" ] ||
  fail "send: subjects $(field 1 Subject), $(field 2 Subject)"
[ "$(cat "$RECORD/args.1")" = "$(printf '%s\n' -oi -- again@example.org)" ] || fail "send: $(cat "$RECORD/args.1")"
header 1 | grep -qi '^From:' && fail "send without --from wrote a From: field"

# A refusal stops the run at that message: which went out, which did not.
REFUSE_AT=3 run send x@example.org -- DATA.!1 DATA.!2 DATA.!3 DATA.!4 DATA.!5
[ "$rc" = 1 ] && [ "$sent" = 3 ] || fail "refused third: exit $rc after $sent calls"
grep -qxF 'DOVETRAX: sendmail refused DATA.!3 (exit 1)' err || fail "no refusal line: $(cat err)"
grep -qxF 'DOVETRAX: sent: DATA.!1, DATA.!2' err || fail "no list of what went out: $(cat err)"
grep -qxF 'DOVETRAX: not sent: DATA.!3, DATA.!4, DATA.!5' err || fail "no list of what did not: $(cat err)"
REFUSE_AT=1 REFUSE_CODE=75 run split DATA.BIN -k 4 --mail x@example.org
[ "$rc" = 75 ] && [ "$sent" = 1 ] || fail "sendmail said 75: exit $rc after $sent calls"
grep -qxF 'DOVETRAX: sent: none' err || fail "75: no list of what went out: $(cat err)"
run send x@example.org --sendmail "$work/no-such-sendmail" -- DATA.!1
[ "$rc" = 1 ] && grep -qF "F(01) Fata error!   can't find: $work/no-such-sendmail" err ||
  fail "a sendmail that is not there: exit $rc, $(cat err)"

# Files that are not parts, or not there: nothing is sent.
echo "just text" >NOTES.TXT
run send x@example.org -- DATA.!1 NOTES.TXT
[ "$rc" = 1 ] && [ "$sent" = 0 ] && grep -qxF 'DOVETRAX: F(08) Fata error!   no part in: NOTES.TXT' err ||
  fail "send a file without parts: exit $rc, $sent sent, $(cat err)"
run send x@example.org -- DATA.!1 GONE.!1
[ "$rc" = 1 ] && [ "$sent" = 0 ] || fail "send a file that is not there: exit $rc, $sent sent, $(cat err)"

# A name beyond ASCII: encoded in the header, never raw.
name=$'fotos-\xc3\xa9t\xc3\xa9.bin'
head -c 3000 /dev/urandom >"$name"
run split "$name" -k 4 --mail x@example.org
[ "$rc" = 0 ] && [ "$sent" -ge 1 ] || fail "split --mail of $name: exit $rc, $(cat err)"
if header 1 | LC_ALL=C grep -q $'[\x80-\xff]'; then fail "a raw byte in the header: $(header 1)"; fi
[[ "$(field 1 Subject)" == "=?UTF-8?"* ]] || fail "the subject is not encoded: $(field 1 Subject)"

# Addresses refused at once: exit 2, one line, nothing split or sent.
cd .. && mkdir bad && cd bad
head -c 3000 /dev/urandom >B.BIN
while IFS='|' read -r address reason; do
  address=$(printf '%b' "$address")
  for command in split send; do
    if [ "$command" = split ]; then run split B.BIN --mail "$address"; else run send "$address" -- B.BIN; fi
    [ "$rc" = 2 ] && [ "$sent" = 0 ] || fail "[$command $reason]: exit $rc, $sent sent"
    [ "$(wc -l <err)" = 1 ] || fail "[$command $reason]: $(cat err)"
    # CLI11 reads a word that begins with '-' as an option of send.
    [ "$command" = send ] && [[ "$address" == -* ]] || grep -qF "$reason" err || fail "[$command $reason]: $(cat err)"
    [ -z "$(ls | grep -v -e '^B.BIN$' -e '^out$' -e '^err$')" ] || fail "[$command $reason] wrote: $(ls)"
  done
done <<'TABLE'
x@example.org\nBcc: y@example.org|an address holds a line end
x@example.org\r|an address holds a line end
two words@example.org|an address holds a blank
-oQ/tmp/x@example.org|an address begins with '-'
x\x01@example.org|an address holds a control character
TABLE
run split B.BIN --mail x@example.org --from '-f'
[ "$rc" = 2 ] && [ "$sent" = 0 ] || fail "--from beginning with '-': exit $rc"
run send x@example.org B.BIN
[ "$rc" = 2 ] && grep -qF 'send needs -- and the part FILEs' err || fail "send without --: exit $rc, $(cat err)"

[ "$failures" = 0 ] || exit 1
echo "send: all passed"
