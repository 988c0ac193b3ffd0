#!/usr/bin/env bash
# The Debian package on this machine: made from the build by cpack, passed
# by lintian without an error, installed by apt-get with its dependencies;
# the installed programs tell the package's version, the renderer renders an
# installed example as the build does, and dpkg's triggers have registered
# the patch type, the desktop entry and the icon; then removed with --purge,
# leaving nothing of it under /usr. Needs root and apt-get; skipped without.
#
#   debian-package-test.sh BUILD_DIR
set -euo pipefail
build=$1
fail() { echo "Debian package test: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "not root, or no apt-get: skipped"
  exit 77
fi
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
installed varnotek && fail "varnotek is installed on this machine already; the test would replace it"

work=$(mktemp -d)
purge() { DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 varnotek >/dev/null; }
trap 'if installed varnotek; then purge || true; fi; rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
deb=$(echo "$work"/varnotek_*.deb)
[ -f "$deb" ] || fail "cpack made no varnotek_*.deb"
lintian --fail-on error "$deb" || fail "lintian reports errors"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt-get install: $(cat "$work/apt.log")"
version=$(dpkg-query -W -f='${Version}' varnotek)
[ "$(/usr/bin/varnotek-render --version)" = "varnotek-render $version" ] || fail "varnotek-render --version is not $version"
[ "$(/usr/bin/varnotek --version)" = "varnotek $version" ] || fail "varnotek --version is not $version"

example=/usr/share/varnotek/examples/01-acid-bassline.pch
/usr/bin/varnotek-render -q --frames 22050 "$example" "$work/installed.wav" || fail "the installed renderer fails"
"$build/varnotek-render" -q --frames 22050 "$example" "$work/built.wav"
cmp -s "$work/installed.wav" "$work/built.wav" || fail "the installed renderer renders $example otherwise than the build"

# The caches of the desktop, updated by the triggers of the packages that own them.
if installed shared-mime-info; then
  grep -q '^[0-9]*:application/x-varnotek-patch:\*\.pch$' /usr/share/mime/globs2 || fail "*.pch is not in the MIME database"
fi
if installed desktop-file-utils; then
  grep -q '^application/x-varnotek-patch=.*varnotek\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop entry is not in mimeinfo.cache"
fi
if installed gtk-update-icon-cache && [ -f /usr/share/icons/hicolor/icon-theme.cache ]; then
  grep -qa varnotek /usr/share/icons/hicolor/icon-theme.cache || fail "the icon is not in the hicolor cache"
fi

dpkg-query -L varnotek >"$work/files"
purge || fail "apt-get remove --purge failed"
installed varnotek && fail "varnotek is still installed"
dpkg-query -W varnotek >/dev/null 2>&1 && fail "dpkg still knows varnotek after --purge"
while read -r path; do
  [ ! -e "$path" ] || [ -d "$path" ] || fail "$path is left behind"
done <"$work/files"
left=$(find /usr -path /usr/local -prune -o -iname '*varnotek*' -print)
[ -z "$left" ] || fail "left under /usr: $left"
if installed shared-mime-info; then
  ! grep -q 'application/x-varnotek-patch' /usr/share/mime/globs2 || fail "*.pch stays in the MIME database"
fi
echo "Debian package test passed: $(basename "$deb"), $(wc -l <"$work/files") paths"
