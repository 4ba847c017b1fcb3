#!/usr/bin/env bash
# Installs the Debian packages that the README's commands need and this
# machine lacks, through apt-get when run as root; otherwise prints the
# apt-get lines to run as root and exits 1.
#
#   scripts/deps.sh           building and running (scripts/run.sh), the
#                             install, the manual pages and the Debian
#                             package (cpack -G DEB)
#   scripts/deps.sh --test    that and the test run (scripts/test.sh)
#   scripts/deps.sh --bench   that and the benchmarks (bench/run.sh)
#   scripts/deps.sh --fuzz    that and the fuzz targets (fuzz/run.sh)
set -euo pipefail

mode=${1:-}
case "$mode" in
  "" | --test | --bench | --fuzz) ;;
  *) echo "usage: scripts/deps.sh [--test | --bench | --fuzz]" >&2; exit 2 ;;
esac

need=()  # installed with what they recommend
lean=()  # installed without: their recommendations are large and unused here
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
want_cmd() { have_cmd "$1" || need+=("$2"); }  # COMMAND PACKAGE
want_pkg() { for pkg in "$@"; do have_pkg "$pkg" || need+=("$pkg"); done; }

# The build.
want_cmd cmake cmake
want_cmd make make
want_cmd g++ g++
want_cmd pkg-config pkg-config
want_pkg libncurses-dev zlib1g-dev libgmime-3.0-dev libxml2-dev libisal-dev libcli11-dev
# The program itself runs the archivers at the end of a recover.
want_cmd unzip unzip
want_cmd arj arj
# The install: the manual pages are compressed and read with man; cpack
# lists the package's dependencies with dpkg-shlibdeps, which needs file.
want_cmd gzip gzip
want_cmd man man-db
want_cmd dpkg-shlibdeps dpkg-dev
want_cmd file file

case "$mode" in
  --test)
    want_pkg libgtest-dev
    # The jobs with the real archivers and the real tools that carry parts
    # (Python's mail packages, git); the end-to-end suite in tmux.
    for cmd in zip tmux git python3; do want_cmd "$cmd" "$cmd"; done
    # The builds with Ninja and a compiler cache, and with clang and its
    # linker, once with its sanitizer runtimes.
    want_cmd ninja ninja-build
    want_cmd ccache ccache
    want_cmd clang++ clang
    want_cmd ld.lld lld
    want_pkg libclang-rt-dev
    # The package tests: readelf, lintian and hardening-check.
    want_cmd readelf binutils
    have_cmd lintian || lean+=(lintian)
    have_cmd hardening-check || lean+=(devscripts)
    # Mail through a real Postfix on the loopback ("Local only": nothing
    # leaves the machine) and procmail for the filter recipe.
    want_cmd postfix postfix
    want_cmd procmail procmail
    ;;
  --bench)
    for cmd in zip tmux python3; do want_cmd "$cmd" "$cmd"; done
    want_pkg libbenchmark-dev
    ;;
  --fuzz)
    want_cmd clang++ clang
    want_pkg libclang-rt-dev
    ;;
esac

[ ${#need[@]} -eq 0 ] && [ ${#lean[@]} -eq 0 ] && exit 0
mapfile -t need < <(printf '%s\n' "${need[@]}" | sed '/^$/d' | sort -u)
lines=()
[ ${#need[@]} -gt 0 ] && lines+=("apt-get install -y ${need[*]}")
[ ${#lean[@]} -gt 0 ] && lines+=("apt-get install -y --no-install-recommends ${lean[*]}")
if [ "$(id -u)" != 0 ]; then
  echo "Missing packages; install them as root with:" >&2
  printf '  %s\n' "${lines[@]}" >&2
  exit 1
fi

echo "Installing: ${need[*]} ${lean[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if [[ " ${need[*]} " == *" postfix "* ]]; then
  printf '%s\n' "postfix postfix/main_mailer_type select Local only" "postfix postfix/mailname string localhost" |
    debconf-set-selections
fi
apt_install() {  # ARGS of apt-get install
  apt-get install -y -q "$@" >/dev/null 2>&1 ||
    { apt-get update -q >/dev/null && apt-get install -y -q "$@" >/dev/null; }
}
[ ${#need[@]} -gt 0 ] && apt_install "${need[@]}"
[ ${#lean[@]} -gt 0 ] && apt_install --no-install-recommends "${lean[@]}"
exit 0
