#!/usr/bin/env bash
# Runs this README's commands as they stand, in order, on a fresh minimal
# Debian 12 (bookworm) made with debootstrap, as a new user would: the Test
# section (scripts/test.sh), a split and recover round trip through
# scripts/run.sh and the full-screen program refusing a pipe, then the
# Install section line by line, and a look at what it installed. A
# developer runs it by hand, as root (debootstrap, mount and chroot need
# it); it is not part of the test run. It takes 10 to 20 minutes.
#
#   scripts/fresh_debian_check.sh [--log FILE] [--mirror URL] [--keep]
#
# The repository goes in as `git archive HEAD`: what is committed, nothing
# else. Everything is logged to FILE (/var/tmp/dovetrax-fresh-check.log when
# not given); the last line says whether every command passed. The Debian
# root is made under /var/tmp and removed at the end unless --keep is given.
set -euo pipefail

log=/var/tmp/dovetrax-fresh-check.log
mirror=http://deb.debian.org/debian
keep=0
inside=
while [ $# -gt 0 ]; do
  case "$1" in
    --log) log=$2; shift 2 ;;
    --mirror) mirror=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --inside) inside=$2; shift 2 ;;
    *) echo "usage: scripts/fresh_debian_check.sh [--log FILE] [--mirror URL] [--keep]" >&2; exit 2 ;;
  esac
done

# The second stage, in a mount namespace of its own (so that nothing it
# mounts outlives it or shows outside): the Debian root becomes a mount
# point of its own (the full-disk tests make their mounts private below
# it), gets /proc, /sys, /dev and /dev/pts, and the commands run in it.
if [ -n "$inside" ]; then
  root=$inside
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM="${TERM:-xterm}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash /root/readme-commands.sh
fi

[ "$(id -u)" = 0 ] || { echo "scripts/fresh_debian_check.sh: run it as root" >&2; exit 1; }
repo=$(cd "$(dirname "$0")/.." && pwd)
command -v git >/dev/null || { echo "scripts/fresh_debian_check.sh: git is needed for git archive" >&2; exit 1; }
mkdir -p "$(dirname "$log")"
: >"$log"
exec > >(tee -a "$log") 2>&1
step() { echo "=== $(date -u '+%H:%M:%S') $*"; }

step "fresh Debian 12 check of $(git -C "$repo" rev-parse --short HEAD) ($(git -C "$repo" log -1 --format=%s))"
if ! command -v debootstrap >/dev/null; then
  step "installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null ||
    { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null; }
fi

root=$(mktemp -d /var/tmp/dovetrax-fresh.XXXXXX)
cleanup() {
  # What the commands left running in the root (a tmux server of a failed
  # test) ends with it.
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
  done
  # Nothing is mounted below the root outside the namespace; make sure
  # before removing anything.
  if [ "$keep" = 1 ]; then
    echo "the Debian root is kept in $root"
  elif grep -qF " $root" /proc/self/mountinfo; then
    echo "something is still mounted below $root; it is left in place"
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT

step "debootstrap --variant=minbase bookworm $root $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -30 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
tail -1 "$root.debootstrap.log"
rm -f "$root.debootstrap.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No service starts inside the root while packages are installed.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"

step "git archive HEAD into /root/dovetrax"
mkdir -p "$root/root/dovetrax" "$root/root/check/send" "$root/root/check/receive"
git -C "$repo" archive --format=tar HEAD | tar -x -C "$root/root/dovetrax"

# The README's indented command lines of one section, as they stand; a
# line that ends in a backslash goes on in the next.
section_commands() {  # HEADING
  awk -v heading="## $1" '
    $0 == heading { inside = 1; next }
    /^## / { inside = 0 }
    inside && /^    / {
      sub(/^ +/, "")
      if (sub(/\\$/, "")) { command = command $0; next }
      print command $0
      command = ""
    }' "$repo/README.md"
}
test_commands=$(section_commands Test | head -1)
install_commands=$(section_commands Install)
[ -n "$test_commands" ] && [ -n "$install_commands" ] ||
  { echo "README.md: no commands found under ## Test or ## Install"; exit 1; }

# What runs inside the root. Each README line runs as it stands, in bash
# from the repository's folder, and is shown before it runs.
{
  echo 'set -euo pipefail'
  echo 'cd /root/dovetrax'
  echo 'failed=0'
  echo 'run() { echo "=== $(date -u +%H:%M:%S) \$ $1"; if bash -c "$1"; then echo "=== ok"; else echo "=== FAILED (exit $?): $1"; failed=1; fi; }'
  echo 'echo "=== $(date -u +%H:%M:%S) in $(. /etc/os-release && echo "$PRETTY_NAME"), as $(id -un)"'
  echo '# Test'
  while IFS= read -r line; do printf 'run %q\n' "$line"; done <<<"$test_commands"
  cat <<'RUN'
# Run: the full-screen program without a terminal refuses with exit 2;
# a split and a recover through scripts/run.sh, as the README shows them.
run 'scripts/run.sh </dev/null >/dev/null 2>/root/check/fullscreen.err; status=$?; cat /root/check/fullscreen.err; [ "$status" = 2 ]'
run 'scripts/run.sh --help'
head -c 200000 /dev/urandom >/root/check/send/photos.zip
run 'cd /root/check/send && /root/dovetrax/scripts/run.sh split photos.zip -k 30 --parity 3'
run 'cp /root/check/send/photos.!* /root/check/receive/ && rm /root/check/receive/photos.!2 && cd /root/check/receive && /root/dovetrax/scripts/run.sh recover photos'
run 'cmp /root/check/send/photos.zip /root/check/receive/photos.zip'
# Install
RUN
  while IFS= read -r line; do printf 'run %q\n' "$line"; done <<<"$install_commands"
  cat <<'RUN'
# What the Install section left: the programs and pages in ~/.local, and
# the package installed with its dependencies.
run 'ls -l ~/.local/bin/dovetrax ~/.local/bin/vek ~/.local/share/man/man1/dovetrax.1.gz'
run 'dpkg -s dovetrax | grep -E "^(Status|Version|Depends|Recommends|Maintainer):"'
run 'dpkg -L dovetrax'
run 'command -v dovetrax && dovetrax --version && vek --version'
run 'man -w dovetrax && man -w 5 dovetrax && man -w vek'
run 'cd /root/check/receive && rm -f photos.zip && dovetrax recover photos && cmp /root/check/send/photos.zip photos.zip'
if [ "$failed" = 0 ]; then echo "=== every README command passed"; else echo "=== some README commands FAILED"; fi
exit "$failed"
RUN
} >"$root/root/readme-commands.sh"

step "the README's commands, in the Debian root"
status=0
unshare --mount --propagation private -- bash "$0" --inside "$root" || status=$?
step "done: exit $status (log: $log)"
exit "$status"
