#!/usr/bin/env bash
# The Windows installer under Wine, as a user meets it: a silent install
# puts the program of the prefix's width, the examples, the Start-menu
# entries, the uninstall entry and the .pch association in place; the
# association's command, started on an example patch in a Wine desktop on a
# virtual X display, opens the editor on that patch (a probe reads its
# title); File > Exit ends it; a silent uninstall leaves no file and no key.
# Runs in $WINEPREFIX, which must hold no Varnotek yet.
#
#   windows-installer-test.sh SETUP.exe VARNOTEK64.exe WINDOW-PROBE.exe
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then exec "$(dirname "$0")/../app/on-xvfb.sh" "$0" --inside "$@"; fi
setup=$2
program64=$3
probe_program=$4
fail() { echo "Windows installer test: $*" >&2; exit 1; }
# The installer is a 32-bit program: a kernel without 32-bit support (see
# scripts/test) cannot run it.
/usr/lib/wine/wine --version >/dev/null 2>&1 || { echo "no 32-bit Wine here: skipped"; exit 77; }
# No Start-menu entries of the prefix copied into the host's desktop menus.
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
wine cmd /c exit </dev/null >/dev/null 2>&1
work=$(mktemp -d)
desktop=varnotek-setup-test-$$
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
trap 'exit 1' TERM INT

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnotek'
# A value of a key, or nothing; 64-bit view, where a 64-bit install writes.
value() {
  local name=(/ve)
  [ $# -lt 2 ] || name=(/v "$2")
  { wine reg query "$1" "${name[@]}" /reg:64 2>/dev/null || true; } | tr -d '\r' | sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p'
}
has_key() { wine reg query "$1" /reg:64 >/dev/null 2>&1; }
unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }
has_key "$uninstall_key" && fail "Varnotek is installed in $WINEPREFIX already"
start_menu=$(unix_path "$(wine cmd /c echo %ProgramData% | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs/Varnotek

wine "$setup" /S || fail "the silent install failed (status $?)"
location=$(value "$uninstall_key" InstallLocation)
[ -n "$location" ] || fail "no uninstall entry with InstallLocation"
[ "$(value "$uninstall_key" DisplayVersion)" = "$(strings -el "$setup" | grep -A1 -x ProductVersion | tail -1)" ] ||
  fail "the uninstall entry's version is not the installer's"
folder=$(unix_path "$location")
cmp -s "$folder/varnotek.exe" "$program64" || fail "$folder/varnotek.exe is not the 64-bit program"
for patch in "$(dirname "$0")/../../examples"/*.pch; do
  cmp -s "$patch" "$folder/examples/$(basename "$patch")" || fail "example $(basename "$patch") not installed"
done
for link in Varnotek "Example patches" "Uninstall Varnotek"; do
  [ -f "$start_menu/$link.lnk" ] || fail "no Start-menu entry $link"
done
[ "$(value 'HKCR\.pch')" = Varnotek.Patch ] || fail ".pch is not associated: $(value 'HKCR\.pch')"
command=$(value 'HKCR\Varnotek.Patch\shell\open\command')
[ "$command" = "\"$location\\varnotek.exe\" \"%1\"" ] || fail "the open command is $command"
[ "$(value 'HKCR\Varnotek.Patch\DefaultIcon')" = "$location\\varnotek.exe,-105" ] || fail "no icon for .pch"

# The editor as a double click starts it: the association's command line.
patch='02-drum-machine.pch'
command_line=${command//%1/$location\\examples\\$patch}
eval "arguments=($(printf '%s' "$command_line" | sed 's/\\/\\\\/g'))"
[ "${#arguments[@]}" = 2 ] || fail "the open command does not split into program and patch"
echo 'pcm.!default { type hw card 31 }' >"$work/asound.conf"  # no sound device: one box
export ALSA_CONFIG_PATH="$work/asound.conf" PULSE_SERVER="unix:$work/no-pulse"
wine explorer "/desktop=$desktop,1024x768" "${arguments[@]}" >"$work/log" 2>&1 &
pid=$!
probe() { timeout 20 wine explorer "/desktop=$desktop" "$probe_program" "$@" | tr -d '\r'; }
wait_for() {  # TITLE COUNT: within 30 seconds
  local until=$((SECONDS + 30))
  while [ $SECONDS -lt $until ]; do [ "$(probe count "$1")" = "$2" ] && return 0; sleep 0.2; done
  fail "not $2 windows titled '$1' but $(probe count "$1")"
}
timeout 60 xdotool search --sync --name "^$desktop - Wine desktop\$" >/dev/null || fail "no Wine desktop on the display"
wait_for Error 1
xdotool key Return
title="Varnotek 1.01 - www.varnotek.org - $patch"
wait_for "$title" 1
xdotool key --delay 50 alt+f x  # an unchanged patch ends without a question
wait_for "$title" 0
wait "$pid" || true
pid=""

uninstaller=$(value "$uninstall_key" QuietUninstallString)
[ "$uninstaller" = "\"$location\\uninstall.exe\" /S" ] || fail "the quiet uninstall command is $uninstaller"
wine "$folder/uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller runs as a copy of itself in the temporary folder, so that
# it can remove its own file, and returns before that copy ends.
for _ in $(seq 300); do { [ -e "$folder" ] || has_key "$uninstall_key"; } || break; sleep 0.1; done
[ ! -e "$folder" ] || fail "left behind: $(find "$folder")"
[ ! -e "$start_menu" ] || fail "left behind: $(find "$start_menu")"
for key in "$uninstall_key" 'HKCR\.pch' 'HKCR\Varnotek.Patch'; do
  ! has_key "$key" || fail "the key $key is left behind"
done
echo "Windows installer test passed"
