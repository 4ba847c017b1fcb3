#!/usr/bin/env bash
# Parts as today's systems hand them over: dovetrax splits 60 KiB of random
# bytes as export messages; the part files with every CR LF turned into LF
# (a Unix mailbox, "save as text", git) are recovered, and so is a whole
# mailbox written by Python's mailbox module, the parts in the order they
# arrived and one of them twice, saved as DATA.!1; so are the parts padded
# to 80 columns, sent as HTML only, archived as a gzipped mailbox and pasted
# as a code block. A set with two parts gone names them both.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init

send="$work/send"
mkdir "$send" "$work/lf" "$work/mbox" "$work/gaps"
head -c 61440 /dev/urandom >"$send/DATA.BIN"

start_dovetrax "$send"
run_split DATA.BIN 4 ALL N
end_job 'Split file DONE        '
quit_dovetrax
parts=$(ls "$send" | grep -c '^DATA\.!')
[ "$parts" -ge 6 ] || e2e_fail "only $parts parts for 60 KiB at 4 K each"

# LF line ends only.
for ((i = 1; i <= parts; i++)); do
  tr -d '\r' <"$send/DATA.!$i" >"$work/lf/DATA.!$i"
done
start_dovetrax "$work/lf"
run_recover DATA.BIN
end_job 'Recover file DONE      '
same_file "$send/DATA.BIN" "$work/lf/DATA.BIN" "the file recovered from LF-only parts"
quit_dovetrax

# A mailbox, shuffled, with part 2 twice.
python3 - "$send" "$work/mbox/box" "$parts" <<'PY'
import email.message, mailbox, random, sys
src, path, parts = sys.argv[1], sys.argv[2], int(sys.argv[3])
order = random.Random(3).sample(range(1, parts + 1), parts)
order.insert(1, 2)
box = mailbox.mbox(path)
for i in order:
    msg = email.message.EmailMessage()
    msg["From"] = "sender@example.org"
    msg["Subject"] = f"DATA.BIN {i} of {parts}"
    msg.set_content(open(f"{src}/DATA.!{i}", "rb").read().decode("ascii"), cte="quoted-printable")
    box.add(msg)
box.close()
PY
mv "$work/mbox/box" "$work/mbox/DATA.!1"
start_dovetrax "$work/mbox"
run_recover 'DATA.!1'
end_job 'Recover file DONE      '
same_file "$send/DATA.BIN" "$work/mbox/DATA.BIN" "the file recovered from a mailbox"
quit_dovetrax

# What people do to text besides, by the transports of the jobs' tests:
# every line padded to 80 columns, HTML-only mail, a gzipped mailbox, a
# code block behind a tab.
transports="$(cd "$(dirname "$0")/.." && pwd)/jobs/fixtures/transports.py"
for transport in padded_to_80 html_br_entities gzip_mailbox code_block_tab; do
  mkdir "$work/$transport"
  python3 "$transports" "$transport" "$send" "$work/$transport" DATA "$parts"
  start_dovetrax "$work/$transport"
  run_recover 'DATA.!1'
  end_job 'Recover file DONE      '
  same_file "$send/DATA.BIN" "$work/$transport/DATA.BIN" "the file recovered from parts carried by $transport"
  quit_dovetrax
done

# Parts 2 and 4 gone: the first is named in F(04), both on the line above.
for ((i = 1; i <= parts; i++)); do
  [ "$i" = 2 ] || [ "$i" = 4 ] || cp "$send/DATA.!$i" "$work/gaps/"
done
start_dovetrax "$work/gaps"
run_recover DATA.BIN
wait_cells 18 21 'DOVETRAX: F(04) Fata error!   DATA.!2 missing.' 30
expect_cells 17 7 "DOVETRAX: missing parts 2, 4 of $parts"
end_failed_job
quit_dovetrax
echo "mail_today_e2e: ok"
