#!/usr/bin/env bash
# Makes the Windows installer and runs it silently under wine, in a wine prefix of its own that is
# thrown away afterwards: it must install both programs, the README with its pages, the user guides as
# HTML, the licence and the examples, the Start-menu entries of the window and of the guides, the .wpg
# association and the uninstall entry; a second install must remove the first copy; and the uninstaller
# must take all of it away again, except an association that no longer opens this copy. Skips (77)
# without wine or makensis.
#   check_installer.sh BUILD_DIR VERSION
# Every grep at the end of a pipe reads it to the end, so that no writer dies of a closed pipe.
set -euo pipefail
build=$1
version=$2

for tool in wine wineboot wineserver makensis; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (./scripts/install-deps.sh --windows installs it)"
    exit 77
  fi
done

work=$(realpath -m "$build")/installer-check
rm -rf "$work"
mkdir -p "$work"
if ! cpack -G NSIS -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack made no installer"
  exit 1
fi
installer=$work/plcburn-$version-windows-x64.exe
if [ ! -f "$installer" ]; then
  cat "$work/cpack.log"
  echo "FAIL: cpack made no $installer"
  exit 1
fi
echo "installer: $(basename "$installer"), $(stat -c %s "$installer") bytes"

# The installer shows our icon: each of its images is among the installer's resources.
icon=$(dirname "$0")/../src/winapp/plcburn.ico
hex() { od -An -v -tx1 "$@" | tr -d ' \n'; }
hex "$installer" >"$work/installer.hex"
number() { od -An -tu"$1" -j"$2" -N"$1" "$icon" | tr -d ' '; }
for ((image = 0; image < $(number 2 4); image++)); do
  size=$(number 4 $((6 + 16 * image + 8)))
  offset=$(number 4 $((6 + 16 * image + 12)))
  grep -qF "$(hex -j"$offset" -N"$size" "$icon")" "$work/installer.hex" ||
    { echo "FAIL: the installer lacks image $image ($size bytes) of plcburn.ico"; exit 1; }
done

export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
# winemenubuilder would turn the shortcut and the association into menu entries and file types in the
# user's own home folder; the installer's silent run shows no window, so no X server is needed.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
finish() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap finish EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The folder on the Linux side of a C: path.
unix_path() {
  local path=${1#C:\\}
  echo "$WINEPREFIX/drive_c/${path//\\//}"
}

# A value of a registry key (the key's default value without a name); fails when either is missing.
reg_value() {
  local selector=(/ve) found
  [ -z "${2:-}" ] || selector=(/v "$2")
  found=$(wine reg query "$1" "${selector[@]}" 2>/dev/null) || return 1
  tr -d '\r' <<<"$found" | sed -n -E "s/^ +(\\(Default\\)|${2:-\\(Default\\)}) +REG_[A-Z_]+ *//p"
}

# The text without the spaces around it (a cell of a table of rows below).
trim() {
  local text=$1
  text=${text#"${text%%[! ]*}"}
  echo "${text%"${text##*[! ]}"}"
}

has_key() {
  wine reg query "$1" >/dev/null 2>&1
}

expect_value() {
  local key=$1 name=$2 want=$3 got
  got=$(reg_value "$key" "$name") || fail "$key has no value ${name:-(default)}"
  [ "$got" = "$want" ] || fail "$key ${name:-(default)} is '$got', not '$want'"
}

classes='HKLM\Software\Classes'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\plcburn'
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/plcburn"
installed=(plcburn.exe plcburn-gui.exe README.md docs/windows.md docs/guide.zh-CN.md docs/guide.en.md
  docs/guide.zh-CN.html docs/guide.en.html docs/window.png LICENSE examples/conveyor.wpg examples/blink.wpgsrc
  examples/sorting_line.items Uninstall.exe)
# The Start-menu entries and what each opens, below the folder installed into.
shortcuts=(
  'plcburn.lnk              | plcburn-gui.exe'
  '使用说明.lnk             | docs\guide.zh-CN.html'
  'User guide (English).lnk | docs\guide.en.html'
)

# Runs the installer silently, into the folder given, or the default one without.
install() {
  local start=$SECONDS
  wine "$installer" /S ${1:+"/D=$1"} || fail "the installer exited with $?"
  echo "installed into ${1:-the default folder} in $((SECONDS - start)) s"
}

# Runs the uninstaller as Add/Remove Programs does, from the uninstall entry. It copies itself to a
# temporary folder and returns at once, so the wait is for the prefix's last program to end.
uninstall() {
  local command start=$SECONDS
  command=$(reg_value "$uninstall_key" UninstallString) || fail "no UninstallString in $uninstall_key"
  command=${command#\"}
  wine "${command%\"}" /S || fail "the uninstaller exited with $?"
  wineserver -w
  echo "uninstalled in $((SECONDS - start)) s"
}

check_installed() {
  local folder=$1 unix
  unix=$(unix_path "$folder")
  for file in "${installed[@]}"; do
    [ -f "$unix/$file" ] || fail "$folder lacks $file; it holds: $(cd "$unix" 2>/dev/null && find . | sort | tr '\n' ' ')"
  done
  ! compgen -G "$unix/*.dll" >/dev/null || fail "$folder holds DLLs: the programs must be linked statically"
  local row entry target
  for row in "${shortcuts[@]}"; do
    IFS='|' read -r entry target <<<"$row"
    entry=$(trim "$entry") target=$(trim "$target")
    [ -f "$start_menu/$entry" ] ||
      fail "no Start-menu entry $entry; the folder holds: $(ls "$start_menu" 2>/dev/null | tr '\n' ' ')"
    strings "$start_menu/$entry" | grep -xF "$folder\\$target" >/dev/null ||
      fail "the Start-menu entry $entry does not open $folder\\$target"
  done
  expect_value "$classes\\.wpg" "" plcburn.wpg
  expect_value "$classes\\.wpg\\OpenWithProgids" plcburn.wpg ""
  expect_value "$classes\\plcburn.wpg\\shell\\open\\command" "" "\"$folder\\plcburn-gui.exe\" \"%1\""
  expect_value "$classes\\plcburn.wpg\\DefaultIcon" "" "$folder\\plcburn-gui.exe,0"
  # The console shows no Chinese; the exported file keeps it (UTF-16).
  wine reg export "$classes\\plcburn.wpg" 'C:\progid.reg' /y >/dev/null 2>&1 || fail "no key $classes\\plcburn.wpg"
  iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/progid.reg" | grep -F '@="PLC梯形图文件"' >/dev/null ||
    fail "plcburn.wpg is not named PLC梯形图文件"
  expect_value "$uninstall_key" DisplayName plcburn
  expect_value "$uninstall_key" DisplayVersion "$version"
  expect_value "$uninstall_key" UninstallString "\"$folder\\Uninstall.exe\""
  expect_value "$uninstall_key" DisplayIcon "$folder\\plcburn-gui.exe"
  wine "$folder\\plcburn.exe" --version | grep -F "$version" >/dev/null || fail "$folder\\plcburn.exe --version does not say $version"
}

# What every uninstall removes: the copy, its folder, the Start-menu entry and folder, the uninstall
# entry and the installer's own key (CPack's uninstaller leaves the empty vendor key above it).
check_removed() {
  local folder=$1
  [ ! -e "$(unix_path "$folder")" ] || fail "the uninstaller left $folder: $(cd "$(unix_path "$folder")" && find . | sort | tr '\n' ' ')"
  local row entry
  for row in "${shortcuts[@]}"; do
    IFS='|' read -r entry _ <<<"$row"
    entry=$(trim "$entry")
    [ ! -e "$start_menu/$entry" ] || fail "the uninstaller left the Start-menu entry $entry"
  done
  [ ! -e "$start_menu" ] || fail "the uninstaller left the Start-menu folder: $(ls "$start_menu")"
  ! has_key "$uninstall_key" || fail "the uninstaller left $uninstall_key"
  ! has_key 'HKLM\Software\The plcburn developers\plcburn' || fail "the uninstaller left the installer's key"
}

wall=$SECONDS
wineboot --init >/dev/null 2>&1 || fail "wine could not make the prefix $WINEPREFIX"
echo "made the wine prefix in $((SECONDS - wall)) s"

install 'C:\older'
check_installed 'C:\older'
# A second install finds the first by its uninstall entry and removes it first. The old uninstaller
# runs in place, so it cannot delete itself: only it may be left.
install
check_installed 'C:\Program Files\plcburn'
for file in "${installed[@]}"; do
  [ "$file" = Uninstall.exe ] || [ ! -e "$(unix_path 'C:\older')/$file" ] || fail "installing again left the older copy's $file"
done

# The uninstaller, for each state the association may be in by then: what changed since the install
# (a key below Classes given another default value), then what .wpg and plcburn.wpg must open
# afterwards (- for a key that must be gone). The first uninstalls the copy in Program Files.
#   case  | changed key                    | to                                   | .wpg        | plcburn.wpg opens
cases=(
  'ours   |                                |                                      | -           | -'
  'taken  | .wpg                           | other.wpg                            | other.wpg   | -'
  'moved  | plcburn.wpg\shell\open\command | "C:\elsewhere\plcburn-gui.exe" "%1"  | plcburn.wpg | "C:\elsewhere\plcburn-gui.exe" "%1"'
)
expect_default() {
  local key=$1 want=$2
  if [ "$want" = - ]; then
    ! has_key "$key" || fail "the uninstaller left $key"
  else
    expect_value "$key" "" "$want"
  fi
}
folder='C:\Program Files\plcburn'
for row in "${cases[@]}"; do
  IFS='|' read -r name changed to wpg progid <<<"$row"
  name=$(trim "$name") changed=$(trim "$changed") to=$(trim "$to") wpg=$(trim "$wpg") progid=$(trim "$progid")
  if [ "$name" != ours ]; then
    folder='C:\again'
    install "$folder"
  fi
  [ -z "$changed" ] || wine reg add "$classes\\$changed" /ve /d "$to" /f >/dev/null || fail "reg add $changed failed"
  uninstall
  check_removed "$folder"
  expect_default "$classes\\.wpg" "$wpg"
  expect_default "$classes\\plcburn.wpg\\shell\\open\\command" "$progid"
  if [ "$progid" = - ] && wine reg query "$classes\\.wpg\\OpenWithProgids" /v plcburn.wpg >/dev/null 2>&1; then
    fail "the uninstaller left plcburn.wpg under .wpg's Open with"
  fi
  echo "uninstalled with the association $name: ok"
done
echo "all checks passed in $((SECONDS - wall)) s"
