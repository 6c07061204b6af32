#!/usr/bin/env bash
# Installs every Debian package that building, testing (the real window's tests need an X server, a
# window manager and xdotool), benchmarking and packaging need; with --fuzz also clang for the
# libFuzzer targets, with --format clang-format for the layout check, with --windows the mingw-w64
# cross compiler, wine to run its programs, NSIS (makensis) for the installer, and GoogleTest built for
# Windows (the windows preset).
# Quick when everything is already there: apt is only asked when a package is missing, and GoogleTest
# is built only when its prefix lacks it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Where the windows preset finds GoogleTest built for mingw (CMakePresets.json names it too).
mingw_gtest=/opt/plcburn-mingw/gtest

packages=(
  g++ cmake ninja-build pkg-config dpkg-dev man-db ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  qt6-svg-dev fonts-wqy-microhei
  qt6-translations-l10n
  # The user guides as HTML, in the Linux and the Windows packages alike (packaging/docs.cmake).
  python3 cmark-gfm
  libmodbus-dev
  xvfb xauth xdotool openbox x11-utils
)
windows=false
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --format) packages+=(clang-format) ;;
    # Only the 64-bit posix-thread compiler: the mingw-w64 meta-package adds 32-bit and win32-thread
    # ones (about 900 MB) that nothing here uses.
    # nsis is makensis, which CPack runs to make the Windows installer.
    --windows) windows=true; packages+=(g++-mingw-w64-x86-64-posix wine wine64 nsis) ;;
    *) echo "install-deps.sh: unknown option $option (known: --fuzz, --format, --windows)" >&2; exit 2 ;;
  esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# GoogleTest and GoogleMock for Windows, from the sources libgtest-dev ships, with our toolchain file.
if $windows && [ ! -f "$mingw_gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$mingw_gtest" \
    -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work"
  $sudo cmake --install "$work" >/dev/null
fi
