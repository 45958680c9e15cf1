#!/usr/bin/env bash
# Builds the Windows-only code that needs no toolkit for 64-bit Windows (MinGW-w64) and
# runs its test programs under wine, in a fresh wine prefix of its own: the registry read
# behind the About box's System Info button, and the simulated board as the reader library
# file TQ73RN.dll, looked up by the names the program's loader asks for.
# TQ_WINDOWS_BUILD_DIR sets the build folder (default build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++-mingw-w64-x86-64 wine64)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    # Console programs only: wine's recommended fonts, sound and graphics are not needed.
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

dir=${TQ_WINDOWS_BUILD_DIR:-build-windows}
cmake -S tests/windows -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/tests/windows/toolchain-mingw64.cmake" >/dev/null
cmake --build "$dir" -j "$(nproc)"

# Debian's wine64 package keeps its programs outside the search path.
PATH=$PATH:/usr/lib/wine
wine=$(command -v wine64 || command -v wine)
wineserver=$(command -v wineserver)

# A prefix of our own, owned by whoever runs this (wine refuses one owned by another
# user), and gone afterwards, with its wine server.
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all
# No offer to install the .NET and HTML runtimes into the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The prefix's first start takes its time; the tests' own timeouts then need not allow it.
"$wine" wineboot --init >/dev/null 2>&1
ctest --test-dir "$dir" --output-on-failure --no-tests=error
