#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the screenshots need (the
# accessibility test reads the program through a session bus and the AT-SPI client).
# Does nothing when they are all there already.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format clang-tidy
    xvfb xauth openbox x11-apps libx11-dev
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)
source "$(dirname "$0")/apt_install.sh"
mapfile -t missing < <(apt_missing "${packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
    $apt_sudo apt-get update -qq
    apt_install "${missing[@]}"
fi
