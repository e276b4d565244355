#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, but
# only those that are missing; `apt-get update` runs only when something is.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  libsdl2-dev libopenal-dev libfreetype-dev libfontconfig-dev zlib1g-dev
  libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl-dev libgl-dev libgles-dev
  fonts-dejavu-core googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev imagemagick libx11-dev
  # The desktop tests: a virtual X server, its cookie, the X utilities that
  # look at the windows (xwininfo, xprop), pointer input and a window manager.
  xvfb xauth x11-utils xdotool openbox
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "These packages are missing and we are not root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
