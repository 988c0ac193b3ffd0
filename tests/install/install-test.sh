#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a packager would, and checks
# the tree a desktop reads: both programs, the desktop entry (validated), the
# patch file type (registered with shared-mime-info), the AppStream metadata
# (validated), the manual pages (every option the programs' help names), the
# icon at each size and as SVG, the example patches.
#
#   install-test.sh BUILD_DIR EXAMPLES_DIR
set -euo pipefail
build=$1
examples=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in varnotek varnotek-render; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
done
"$prefix/bin/varnotek-render" --help | grep -q '^Usage: varnotek-render' || fail "the installed varnotek-render does not run"

entry="$prefix/share/applications/varnotek.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
for line in 'Exec=varnotek %f' 'Categories=AudioVideo;Audio;' 'MimeType=application/x-varnotek-patch;' 'Icon=varnotek'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done

mime="$prefix/share/mime"
xmllint --noout "$mime/packages/varnotek.xml" || fail "the file type is not well-formed XML"
update-mime-database "$mime"
grep -q '^[0-9]*:application/x-varnotek-patch:\*\.pch$' "$mime/globs2" || fail "*.pch is not registered as a patch"

metainfo="$prefix/share/metainfo/org.varnotek.Varnotek.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli refuses $(appstreamcli validate --no-net "$metainfo")"
grep -q "<release version=\"$("$prefix/bin/varnotek-render" --version | cut -d' ' -f2)\"" "$metainfo" ||
  fail "the AppStream release is not the program's version"

for program in varnotek varnotek-render; do
  page="$prefix/share/man/man1/$program.1.gz"
  # gzip -n: no name and no time in the header (bytes 4..7 are the time).
  [ "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' ')" = 0000000000 ] || fail "$page carries a name or a time stamp"
  options=$("$prefix/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
  text=$(gzip -dc "$page" | sed 's/\\-/-/g')
  for option in $options; do
    grep -q -- "$option" <<<"$text" || fail "the manual page of $program lacks $option"
  done
done

grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/varnotek.svg" || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/varnotek.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(/usr/bin/identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] || fail "$icon is not a ${size}x${size} PNG"
done

for patch in "$examples"/*.pch; do
  cmp -s "$patch" "$prefix/share/varnotek/examples/$(basename "$patch")" || fail "example $(basename "$patch") not installed"
done
echo "install test passed: $(find "$prefix" -type f | wc -l) files"
