#!/usr/bin/env bash
# Installs every Debian package that building, testing (the real window's tests need an X server, a
# window manager and xdotool), benchmarking and packaging need; with --fuzz also clang for the
# libFuzzer targets, with --format clang-format for the layout check. Quick when everything is already
# there: apt is only asked when a package is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config dpkg-dev man-db ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  qt6-svg-dev fonts-wqy-microhei
  qt6-translations-l10n
  libmodbus-dev
  xvfb xauth xdotool openbox x11-utils
)
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --format) packages+=(clang-format) ;;
    *) echo "install-deps.sh: unknown option $option (known: --fuzz, --format)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
