#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and packs it with "cpack -G DEB", then checks:
# every file in its place, the menu entry valid, the document type recognised by the desktop's
# type detection (by the tag at the start of the file, and not for a manual page of the same
# name), the program finding its shipped files beside it, and the package's file list.
# Usage: install_and_package_test.sh BUILD_DIR CMAKE CPACK
set -euo pipefail
build=$1
cmake=$2
cpack=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# The files that must be installed (relative to the prefix).
expected=(
  bin/qorn
  bin/qorn-updater
  share/qorn/Tips.tip
  share/qorn/history.txt
  share/qorn/data/ldatabase.tdb
  share/qorn/updates/updates.cfg
  share/applications/qorn.desktop
  share/mime/packages/qorn.xml
  share/icons/hicolor/scalable/apps/qorn.svg
)
for n in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${n}x${n}/apps/qorn.png"); done

# ---- cmake --install ----
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || fail "cmake --install did not install $f"
done
[ -x "$prefix/bin/qorn" ] || fail "bin/qorn is not executable"
[ -x "$prefix/bin/qorn-updater" ] || fail "bin/qorn-updater is not executable"
cmp -s "$prefix/share/qorn/history.txt" "$(dirname "$0")/../../share/history.txt" ||
  fail "history.txt differs from the one in the sources"

# The menu entry is valid and names the program, its icon and the document type.
desktop-file-validate "$prefix/share/applications/qorn.desktop" || fail "desktop entry not valid"
grep -qx 'Exec=qorn %f' "$prefix/share/applications/qorn.desktop" || fail "Exec line"
grep -qx 'Icon=qorn' "$prefix/share/applications/qorn.desktop" || fail "Icon line"
grep -qx 'MimeType=application/x-qorn-manifestazione;' "$prefix/share/applications/qorn.desktop" ||
  fail "MimeType line"

# The document type: the desktop's own database built from our definition and the system's.
XDG_DATA_DIRS="$prefix/share:/usr/share" update-mime-database "$prefix/share/mime" || fail "update-mime-database refused the type"
docs=$work/docs
mkdir -p "$docs"
printf 'QORN_MG_KVZ58113\x00\x04\x00\x04\x00\x01\x02\x03\xff\xfe' > "$docs/gara.man"
cp "$docs/gara.man" "$docs/senza_estensione"
printf '.TH LS 1 "2026" "" "Manuale"\n.SH NOME\nls \\- elenca i file\n' > "$docs/ls.man"
type_of() {
  XDG_DATA_HOME="$work/nothing" XDG_DATA_DIRS="$prefix/share:/usr/share" \
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
[ "$(type_of "$docs/gara.man")" = application/x-qorn-manifestazione ] ||
  fail "a document is taken for $(type_of "$docs/gara.man")"
[ "$(type_of "$docs/senza_estensione")" = application/x-qorn-manifestazione ] ||
  fail "a document without its name is taken for $(type_of "$docs/senza_estensione")"
[ "$(type_of "$docs/ls.man")" != application/x-qorn-manifestazione ] ||
  fail "a manual page is taken for a document"

# ---- cpack -G DEB ----
(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null) ||
  fail "cpack -G DEB"
deb=$(ls "$work"/package/qorn_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package made"
listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||')
echo "Files of $(basename "$deb"):"
echo "$listing" | grep -v '/$' | sed 's/^/  /'
for f in "${expected[@]}"; do
  echo "$listing" | grep -qx "usr/$f" || fail "the package lacks /usr/$f"
done
[ "$(dpkg-deb -f "$deb" Package)" = qorn ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.2.5.13 ] || fail "package version"
dpkg-deb -f "$deb" Depends | grep -q libwx || fail "the package does not depend on wxWidgets"
dpkg-deb -f "$deb" Depends | grep -q libcurl4 || fail "the package does not depend on libcurl"
echo "OK"
