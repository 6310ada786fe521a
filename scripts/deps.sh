#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only when some are missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libbullet-dev libopenal-dev libflac-dev libfreetype-dev libfontconfig-dev libsqlite3-dev
  nlohmann-json3-dev libcli11-dev libpng-dev libgl-dev libegl-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format-14
  fonts-dejavu-core fonts-wqy-microhei xvfb xauth
)
source "$(dirname "$0")/apt-packages.sh"
mapfile -t missing < <(missing_packages "${packages[@]}")
install_packages "${missing[@]}"
