#!/usr/bin/env bash
# Installs what the build and the tests need and this machine lacks, through
# apt-get when run as root; otherwise says exactly what to install.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have_cmd cmake || need+=(cmake)
have_cmd g++ || need+=(g++)
have_cmd pkg-config || need+=(pkg-config)
for pkg in libgtest-dev libncurses-dev zlib1g-dev libgmime-3.0-dev libxml2-dev libisal-dev libcli11-dev; do
  have_pkg "$pkg" || need+=("$pkg")
done
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--bench" ]; then
  for cmd in arj unzip zip tmux; do have_cmd "$cmd" || need+=("$cmd"); done
fi
# The install test renders the manual pages and builds the Debian package.
if [ "${1:-}" = "--test" ]; then
  have_cmd man || need+=(man-db)
  have_cmd dpkg-shlibdeps || need+=(dpkg-dev)
fi
# The test run builds with clang too, once with its sanitizer runtimes.
if [ "${1:-}" = "--test" ]; then
  have_cmd clang++ || need+=(clang)
  have_pkg libclang-rt-dev || need+=(libclang-rt-dev)
fi
if [ "${1:-}" = "--bench" ]; then
  have_pkg libbenchmark-dev || need+=(libbenchmark-dev)
fi
# The program itself runs the archivers at the end of a recover.
have_cmd unzip || need+=(unzip)
have_cmd arj || need+=(arj)

[ ${#need[@]} -eq 0 ] && exit 0
mapfile -t need < <(printf '%s\n' "${need[@]}" | sort -u)
if [ "$(id -u)" = 0 ]; then
  echo "Installing: ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q "${need[@]}" >/dev/null 2>&1 ||
    { apt-get update -q >/dev/null && apt-get install -y -q "${need[@]}" >/dev/null; }
else
  echo "Missing packages; install them with:" >&2
  echo "  sudo apt-get install ${need[*]}" >&2
  exit 1
fi
