#!/usr/bin/env bash
# Installs every Debian 12 package the build, the game and the test suite need.
# Skips what is present; uses sudo when not root. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libasio-dev
  libspdlog-dev libfmt-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libssl-dev zlib1g-dev openssl
  clang-format-14 librsvg2-bin fonts-dejavu-core openjdk-17-jdk-headless tzdata
  libnotify-dev
  # The fuzz preset: clang 16 with libFuzzer (clang 14 cannot instrument the backend's coroutines).
  clang-16 libclang-rt-16-dev
  # The kill soak reads what a killed game left in its store.
  sqlite3
  # Ogg Vorbis encoding of the synthesised sounds; Xvfb and xauth for the window benchmarks
  # and screenshots; dpkg-dev for packaging.
  libvorbis-dev xvfb xauth dpkg-dev
  # The rounded display face of titles and buttons (Latin, Latin Extended, Cyrillic).
  fonts-comfortaa
  # The colour-vision check of the palette and of screenshots (scripts/colorblind_sim.py).
  python3
  # ALSA's messages go to the game's log (libasound comes with SDL's audio); gzip packs the
  # man page.
  libasound2-dev gzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo available" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
