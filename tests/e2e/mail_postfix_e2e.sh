#!/usr/bin/env bash
# Mail out and mail in through a real Postfix on the loopback, delivering
# to local users of the test's own:
#   - a 1 MiB file split with parity and --mail arrives as one message per
#     part with its header fields, and recover of the Maildir's new/
#     restores it byte for byte beside an ordinary mail;
#   - the same parts, shuffled, one twice, from several sendmail runs at
#     once, reach a user whose .forward hands dovetrax collect a copy:
#     the file is restored once, the spool keeps nothing of it, and every
#     message, an ordinary mail too, is in the mailbox as usual;
#   - a part withheld leaves the set listed by dovetrax sets with its
#     number, and the file (another of the same name: " (2)") appears
#     when the part is sent again with dovetrax send;
#   - a spool that cannot be written gives 75: the message stays in the
#     Postfix queue and is collected once the spool can be written;
#   - a sendmail that refuses the third message stops the run with exit 1
#     and the list; addresses with a line end, a blank or a leading '-'
#     are refused with exit 2 and nothing sent;
#   - the procmail recipe of the manual page restores a set beside the
#     mailbox.
# It needs root (to start Postfix and add users) and Postfix and procmail
# installed (scripts/deps.sh --test); otherwise it is skipped (exit 77).
# Runs of it on one machine wait for each other.
set -euo pipefail
bin=${DOVETRAX_BIN:?DOVETRAX_BIN names the folder of the built programs}
dovetrax="$bin/dovetrax"
skip() {
  echo "skipped: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "starting Postfix and adding mail users needs root"
command -v postfix >/dev/null && [ -x /usr/sbin/sendmail ] || skip "Postfix is not installed (scripts/deps.sh --test)"
command -v procmail >/dev/null || skip "procmail is not installed (scripts/deps.sh --test)"

exec 8>/tmp/dovetrax-postfix-e2e.lock
flock -w 240 8 || skip "another run of this test has held the machine's Postfix for four minutes"

work=$(mktemp -d /tmp/dovetrax-postfix.XXXXXX)
chmod 755 "$work"
users=(dovetrax-e2e-a dovetrax-e2e-b dovetrax-e2e-c)
started_postfix=
cleanup() {
  set +e
  postsuper -d ALL >/dev/null 2>&1
  if [ -f "$work/main.cf" ]; then cp "$work/main.cf" /etc/postfix/main.cf; fi
  if [ -n "$started_postfix" ]; then postfix stop >/dev/null 2>&1; else postfix reload >/dev/null 2>&1; fi
  for user in "${users[@]}"; do
    userdel "$user" >/dev/null 2>&1
    rm -f "/var/mail/$user"
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?" >&2' ERR
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "FAIL: $*" >&2
  echo "--- the mail log:" >&2
  tail -40 "$work/postfix.log" >&2 2>/dev/null || true
  exit 1
}

# Polls COMMAND... every 0.1 s until it holds, for at most SECONDS.
poll() {
  local seconds=$1 deadline
  shift
  deadline=$(($(date +%s) + seconds))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
queue_empty() { [ -z "$(postqueue -j 2>/dev/null)" ]; }
count_files() { find "$1" -maxdepth 1 -type f 2>/dev/null | wc -l; }
has_files() { [ "$(count_files "$1")" -ge "$2" ]; }
# Read without touching the mailbox's access time: procmail sleeps a
# second after a delivery to a mailbox read in the same second, so a poll
# that reads it would make every delivery wait that second.
mailbox() { dd if="/var/mail/$1" iflag=noatime status=none; }
in_mailbox() {
  if [ -f "/var/mail/$1" ]; then mailbox "$1" | grep -c '^From ' || true; else echo 0; fi
}
mailbox_has() { [ "$(in_mailbox "$1")" -ge "$2" ]; }
home_of() { echo "$work/home/$1"; }
header() { sed '/^$/q' "$1"; }
# The value of a header field; empty when the message has none.
field() { header "$1" | { grep -i "^$2: " || true; } | head -1 | cut -d' ' -f2-; }

# Postfix as installed, with its log in the test's folder; started here
# unless it runs already.
cp /etc/postfix/main.cf "$work/main.cf"
postconf -e "maillog_file = $work/postfix.log" "maillog_file_prefixes = /var, /dev/stdout, $work" \
  "inet_interfaces = loopback-only" \
  "mydestination = localhost, localhost.localdomain, \$myhostname"
if postfix status >/dev/null 2>&1; then
  postfix reload >/dev/null 2>&1
else
  postfix start >/dev/null 2>&1 || die "Postfix does not start"
  started_postfix=yes
fi
postsuper -d ALL >/dev/null 2>&1 || true

mkdir -p "$work/home"
for user in "${users[@]}"; do
  userdel "$user" >/dev/null 2>&1 || true
  useradd -M -d "$(home_of "$user")" -s /bin/sh "$user"
  mkdir -p "$(home_of "$user")"
  chown "$user:" "$(home_of "$user")"
  chmod 700 "$(home_of "$user")"
  rm -f "/var/mail/$user"
done
a=dovetrax-e2e-a b=dovetrax-e2e-b c=dovetrax-e2e-c
as_user() {
  local user=$1
  shift
  su -s /bin/sh "$user" -c "$*"
}
# a: plain Maildir delivery. b: the .forward line of the manual page, the
# mailbox and a copy for dovetrax collect. c: the procmail recipe.
# procmail delivers to the mailboxes; two deliveries at once wait for its
# lock a second, not the eight it waits by default.
as_user "$a" "echo '$(home_of "$a")/Maildir/' >~/.forward"
as_user "$b" "echo '\\$b, \"|$dovetrax collect\"' >~/.forward; echo LOCKSLEEP=1 >~/.procmailrc"
as_user "$c" "printf 'LOCKSLEEP=1\n:0 cw\n| $dovetrax collect\n:0 e\n{ EXITCODE=75 HOST }\n' >~/.procmailrc"

cd "$work"
mkdir send
head -c 1048576 /dev/urandom >send/PHOTOS.BIN
unrelated() {  # TO SUBJECT
  printf 'From: friend@example.org\nTo: %s\nSubject: %s\n\nSee you at noon.\n' "$1" "$2" | /usr/sbin/sendmail -oi -- "$1"
}

# 1. split --parity 2 --mail, then recover the Maildir's new/.
unrelated "$a@localhost" "lunch"
(cd send && "$dovetrax" split PHOTOS.BIN --parity 2 --mail "$a@localhost" --from me@localhost 2>../split.err) ||
  die "split --mail: $(cat split.err)"
data=$(ls send | grep -c '^PHOTOS\.![0-9]*$')
parity=$(ls send | grep -c '^PHOTOS\.!P[0-9]*$')
new="$(home_of "$a")/Maildir/new"
poll 60 has_files "$new" $((data + parity + 1)) || die "$(count_files "$new") of $((data + parity + 1)) messages came"
poll 30 queue_empty || die "the queue does not empty"
first_id=
subjects=
for message in "$new"/*; do
  subject=$(field "$message" Subject)
  [ "$subject" = lunch ] && continue
  subjects+="$subject"$'\n'
  [[ "$(field "$message" X-Dovetrax-Set)" =~ ^0x[0-9A-F]+\ $data\ PHOTOS.BIN$ ]] ||
    fail "X-Dovetrax-Set: $(field "$message" X-Dovetrax-Set)"
  for line in "To: $a@localhost" "From: me@localhost" "MIME-Version: 1.0" \
    "Content-Type: text/plain; charset=us-ascii" "Content-Transfer-Encoding: 7bit"; do
    header "$message" | grep -qixF "$line" || fail "no \"$line\" in $(header "$message")"
  done
  header "$message" | grep -qi '^Date: ' && header "$message" | grep -qi '^Message-Id: <' || fail "no Date or Message-Id"
  [ "$subject" = "PHOTOS.BIN part 1 of $data" ] && first_id=$(field "$message" Message-Id)
done
wanted=$( (for ((i = 1; i <= data; i++)); do echo "PHOTOS.BIN part $i of $data"; done
  for ((j = 1; j <= parity; j++)); do echo "PHOTOS.BIN parity $j of $parity"; done) | sort)
[ "$(printf '%s' "$subjects" | sort)" = "$wanted" ] || fail "the subjects: $subjects"
[ -n "$first_id" ] || fail "no first part"
replies=$(for message in "$new"/*; do field "$message" In-Reply-To; done | sort | uniq -c)
[ "$(echo "$replies" | awk '{print $1}')" = $((data + parity - 1)) ] && [[ "$replies" == *"$first_id" ]] ||
  fail "not one thread under $first_id: $replies"
mkdir restored
(cd restored && "$dovetrax" recover "$new" 2>../recover.err) || fail "recover the Maildir: $(cat recover.err)"
cmp -s restored/PHOTOS.BIN send/PHOTOS.BIN || fail "recover of the Maildir does not give PHOTOS.BIN"
grep -q '^DOVETRAX: no part in: ' recover.err || fail "the ordinary mail is not passed over: $(cat recover.err)"

# 2. The same parts to b: shuffled, one twice, from four sendmail runs at
# once, and an ordinary mail.
parts=$(cd send && ls PHOTOS.!* | shuf)
twice=${parts%%$'\n'*}
unrelated "$b@localhost" "dinner"
i=0
for group in 0 1 2 3; do
  files=$(echo "$parts" | awk -v g="$group" 'NR % 4 == g')
  [ "$group" = 3 ] && files+=$'\n'"$twice"
  (cd send && "$dovetrax" send -q "$b@localhost" -- $files 2>"../send-$group.err") &
done
wait
spool_b="$(home_of "$b")/.local/state/dovetrax"
got_b="$(home_of "$b")/Dovetrax"
poll 90 mailbox_has "$b" $((data + parity + 2)) || die "b's mailbox holds $(in_mailbox "$b") messages"
poll 30 queue_empty || die "the queue does not empty: $(postqueue -p)"
[ "$(ls "$got_b")" = PHOTOS.BIN ] || fail "b's restored files: $(ls "$got_b")"
cmp -s "$got_b/PHOTOS.BIN" send/PHOTOS.BIN || fail "collect did not restore PHOTOS.BIN"
[ -z "$(ls "$spool_b/sets")" ] || fail "the spool still holds sets: $(ls "$spool_b/sets")"
mailbox "$b" | grep '^Subject: dinner' >/dev/null || fail "the ordinary mail is not in b's mailbox"

# 3. Another PHOTOS.BIN with one part withheld; sent again later with send.
mkdir later
head -c 200000 /dev/urandom >later/PHOTOS.BIN
(cd later && "$dovetrax" split PHOTOS.BIN -k 20 -q 2>/dev/null)
later_parts=$(cd later && ls PHOTOS.!* | grep -v '^PHOTOS\.!3$')
before=$(in_mailbox "$b")
(cd later && "$dovetrax" send -q "$b@localhost" -- $later_parts) || fail "send of the later set"
poll 60 mailbox_has "$b" $((before + $(echo "$later_parts" | wc -l))) || die "the later set did not come"
poll 30 queue_empty || die "the queue does not empty"
listed=$("$dovetrax" sets --spool "$spool_b")
[[ "$listed" =~ ^PHOTOS\.BIN:\ [0-9]+\ of\ [0-9]+\ parts,\ missing\ 3\; ]] || fail "sets lists: $listed"
(cd later && "$dovetrax" send -q "$b@localhost" -- PHOTOS.!3) || fail "send of part 3"
poll 60 test -e "$got_b/PHOTOS (2).BIN" || die "PHOTOS (2).BIN did not appear: $(ls "$got_b")"
cmp -s "$got_b/PHOTOS (2).BIN" later/PHOTOS.BIN || fail "PHOTOS (2).BIN differs"
cmp -s "$got_b/PHOTOS.BIN" send/PHOTOS.BIN || fail "the first PHOTOS.BIN changed"
[ -z "$("$dovetrax" sets --spool "$spool_b")" ] || fail "sets still lists: $("$dovetrax" sets --spool "$spool_b")"

# 4. A spool that cannot be written: 75, the message stays in the queue,
# and is collected once it can be written.
mkdir shut
head -c 20000 /dev/urandom >shut/SHUT.BIN
(cd shut && "$dovetrax" split SHUT.BIN -k 4 -q 2>/dev/null)
chmod 500 "$spool_b/tmp"
(cd shut && "$dovetrax" send -q "$b@localhost" -- SHUT.!1) || fail "send while the spool is shut"
deferred() { postqueue -j | grep '"queue_name": *"deferred"' | grep -q "\"address\": *\"$b@localhost\""; }
poll 30 deferred || die "the message is not deferred in the queue: $(postqueue -j)"
[ -z "$("$dovetrax" sets --spool "$spool_b")" ] || fail "the spool took the message it refused"
chmod 700 "$spool_b/tmp"
postqueue -f
poll 60 queue_empty || die "the deferred message is not delivered: $(postqueue -j)"
listed=$("$dovetrax" sets --spool "$spool_b")
[[ "$listed" == "SHUT.BIN: 1 of "* ]] || fail "the message deferred is not in the spool: $listed"

# 5. A sendmail that refuses the third message.
cat >refusing-sendmail <<SH
#!/bin/sh
n=\$((\$(cat "$work/calls" 2>/dev/null || echo 0) + 1))
echo "\$n" >"$work/calls"
[ "\$n" = 3 ] && { cat >/dev/null; echo "sendmail: refused" >&2; exit 1; }
exec /usr/sbin/sendmail "\$@"
SH
chmod +x refusing-sendmail
mkdir refused
head -c 20000 /dev/urandom >refused/REFUSED.BIN
before=$(count_files "$new")
set +e
(cd refused && "$dovetrax" split REFUSED.BIN -k 4 --mail "$a@localhost" --sendmail ../refusing-sendmail 2>../refused.err)
rc=$?
set -e
[ "$rc" = 1 ] || fail "a refusal: exit $rc"
grep -qxF 'DOVETRAX: sent: REFUSED.!1, REFUSED.!2' refused.err && grep -q '^DOVETRAX: not sent: REFUSED.!3, REFUSED.!4' refused.err ||
  fail "a refusal does not list what went out: $(cat refused.err)"
poll 30 has_files "$new" $((before + 2)) || die "the two messages before the refusal did not come"
poll 30 queue_empty || die "the queue does not empty"
[ "$(count_files "$new")" = $((before + 2)) ] || fail "more than two messages came before the refusal"

# 6. Addresses refused: exit 2, nothing sent.
before=$(count_files "$new")
for address in "$a@localhost"$'\n'"Bcc: $c@localhost" "$a@localhost $c@localhost" "-oi$a@localhost"; do
  set +e
  (cd refused && "$dovetrax" split REFUSED.BIN -k 4 --mail "$address" 2>/dev/null)
  rc=$?
  set -e
  [ "$rc" = 2 ] || fail "the address [$address]: exit $rc"
done
queue_empty || fail "a refused address queued mail: $(postqueue -j)"
[ "$(count_files "$new")" = "$before" ] && ! mailbox_has "$c" 1 || fail "a refused address delivered mail"

# 7. The procmail recipe of the manual page.
mkdir small
head -c 30000 /dev/urandom >small/SMALL.BIN
(cd small && "$dovetrax" split SMALL.BIN -k 4 --mail "$c@localhost" -q 2>/dev/null) || fail "split --mail to c"
unrelated "$c@localhost" "tea"
small_parts=$(ls small | grep -c '^SMALL\.!')
poll 60 test -e "$(home_of "$c")/Dovetrax/SMALL.BIN" || die "procmail's copy was not collected"
cmp -s "$(home_of "$c")/Dovetrax/SMALL.BIN" small/SMALL.BIN || fail "the procmail recipe restored another SMALL.BIN"
poll 30 mailbox_has "$c" $((small_parts + 1)) || fail "c's mailbox holds $(in_mailbox "$c") of $((small_parts + 1))"

[ "$failures" = 0 ] || die "$failures checks failed"
echo "mail through Postfix: all passed"
