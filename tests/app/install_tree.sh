#!/usr/bin/env sh
# `cmake --install` of the build tree into a fresh folder, then the checks the Debian package
# gets too. Usage: install_tree.sh CMAKE BUILD_DIR OUT_DIR SOURCE_DIR
set -eu
cmake=$1 build=$2 out=$3 source=$4
rm -rf "$out"
"$cmake" --install "$build" --prefix "$out" >/dev/null
sh "$source/packaging/check_man_page.sh" "$out"
[ -x "$out/bin/lumivar" ] || { echo "install_tree: no $out/bin/lumivar" >&2; exit 1; }
rm -rf "$out"
