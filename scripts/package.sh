#!/usr/bin/env bash
# Builds the release game in build/package and makes its Debian package there with CPack:
# build/package/lumivar_<version>_<arch>.deb. Install it with `sudo apt install ./<file>.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/package
# The staged assets are made afresh, so nothing a removed asset left behind is packaged.
rm -rf "$build/share/lumivar/assets"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVAR_DEVELOPMENT=OFF \
  -DLUMIVAR_BUILD_TESTS=OFF -DLUMIVAR_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "${LUMIVAR_JOBS:-$(nproc 2>/dev/null || echo 2)}"
(cd "$build" && cpack -G DEB >/dev/null)
# What the package installs passes the same checks as an installed tree.
deb=$(ls -1t "$build"/*.deb | head -n 1)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
sh packaging/check_man_page.sh "$unpacked/usr" >/dev/null
# The faces are read at run time and the sound mixer opened then: the package brings them.
for needed in fonts-dejavu-core fonts-comfortaa libsdl2-mixer-2.0-0; do
  dpkg-deb -f "$deb" Depends | grep -q "$needed" || { echo "package.sh: $deb does not depend on $needed" >&2; exit 1; }
done
# Reminders need the notification library, opened at run time: the package recommends it.
dpkg-deb -f "$deb" Recommends | grep -q libnotify4 || { echo "package.sh: $deb does not recommend libnotify4" >&2; exit 1; }
ls -1 "$PWD/$build"/*.deb
