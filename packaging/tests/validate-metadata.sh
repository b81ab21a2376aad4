#!/usr/bin/env bash
# Installs the desktop entry, icons and AppStream metadata into a scratch prefix and validates them the way
# a distribution would. Any error, warning or informational note fails; only AppStream's pedantic notes pass.
# Usage: validate-metadata.sh CMAKE BUILD_DIR WORK_DIR APP_ID
set -uo pipefail
cmake=$1 build=$2 work=$3 id=$4

for tool in desktop-file-validate appstreamcli file; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

fail=0
problem() { echo "FAIL: $*"; fail=1; }

rm -rf "$work"
"$cmake" --install "$build" --component metadata --prefix "$work/usr" >/dev/null || { echo "FAIL: install"; exit 1; }
share=$work/usr/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml

out=$(desktop-file-validate "$desktop" 2>&1) || problem "desktop-file-validate exited with $?"
[ -z "$out" ] || problem "desktop-file-validate reported:"$'\n'"$out"

# appstreamcli prints one line per issue, starting with its severity letter (E, W, I, P).
check_appstream() {
  local what=$1 out rc
  shift
  out=$(appstreamcli "$@" 2>&1)
  rc=$?
  echo "$out"
  [ "$rc" -eq 0 ] || problem "appstreamcli $what exited with $rc"
  ! grep -Eq '^[[:space:]]*[EWI]: ' <<<"$out" || problem "appstreamcli $what reported issues beyond pedantic notes"
}
check_appstream validate validate --no-net --pedantic --explain "$metainfo"
check_appstream validate-tree validate-tree --no-net --pedantic --explain "$work"

# The metadata must point at files that the package really ships.
grep -qx "Icon=$id" "$desktop" || problem "desktop entry does not name icon $id"
grep -qx "Exec=modeshape %f" "$desktop" || problem "desktop entry does not start modeshape with the chosen file"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  problem "metainfo launchable is not $id.desktop"
grep -q "<id>$id</id>" "$metainfo" || problem "metainfo id is not $id"
svg=$share/icons/hicolor/scalable/apps/$id.svg
png=$share/icons/hicolor/256x256/apps/$id.png
file -b "$svg" | grep -q 'SVG' || problem "$svg is not an SVG image"
file -b "$png" | grep -q 'PNG image data, 256 x 256' || problem "$png is not a 256 x 256 PNG"

[ "$fail" -eq 0 ] && echo "metadata OK"
exit "$fail"
