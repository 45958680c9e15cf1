#!/usr/bin/env bash
# Builds the Windows-only code that needs no toolkit for 64-bit and for 32-bit Windows
# (MinGW-w64) and runs its test programs under wine, each in a fresh wine prefix of its
# own: the registry read behind the About box's System Info button, and the simulated
# board as the reader library file TQ73RN.dll, looked up by the names the program's loader
# asks for, and finding its own folder by a module name of any length. The 32-bit library carries only the decorated names of the standard calling
# convention, so a loader that did not try them would find nothing there; the 32-bit build
# itself checks while compiling that the loader asks for them, since its programs run only
# where the system starts 32-bit programs. The end says what ran and what did not, and why.
# TQ_WINDOWS_BUILD_DIR sets the folder that holds both builds (default build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/apt_install.sh

# The 32-bit wine comes from the i386 architecture, which a fresh machine does not list.
refresh=false
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $apt_sudo dpkg --add-architecture i386
    refresh=true
fi
packages=(cmake ninja-build g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 wine32:i386)
mapfile -t missing < <(apt_missing "${packages[@]}")
if [ ${#missing[@]} -gt 0 ] || $refresh; then
    $apt_sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    # Console programs only: wine's recommended fonts, sound and graphics are not needed.
    apt_install --no-install-recommends "${missing[@]}"
fi

base=${TQ_WINDOWS_BUILD_DIR:-build-windows}
for bits in 64 32; do
    echo "== Windows $bits-bit: build"
    cmake -S tests/windows -B "$base/$bits" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/tests/windows/toolchain-mingw$bits.cmake" >/dev/null
    if ! cmake --build "$base/$bits" -j "$(nproc)"; then
        echo "== Windows $bits-bit: the build FAILED (see the compiler's messages above). The" \
            "32-bit build also checks while compiling that the loader looks every function" \
            "up by its decorated names; nothing was run." >&2
        exit 1
    fi
done

# Debian's wine packages keep their programs outside the search path.
PATH=$PATH:/usr/lib/wine
wineserver=$(command -v wineserver)

# A prefix for each build, owned by whoever runs this (wine refuses one owned by another
# user), and gone afterwards, with its wine server.
scratch=$(mktemp -d)
export WINEDEBUG=-all
# No offer to install the .NET and HTML runtimes into a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    for prefix in "$scratch"/*; do
        if [ -d "$prefix" ]; then WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true; fi
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Each build's tests run under the wine its toolchain file chose. The 32-bit wine is a
# 32-bit program, which a kernel without 32-bit support (booted without ia32_emulation)
# refuses to start: there the 32-bit tests are built but cannot run, and are told as not
# run, with the reason the system gave.
wineOf() { sed -n 's/^TQ_WINE:[A-Z]*=//p' "$base/$1/CMakeCache.txt"; }
runnable=(64)
if why32=$("$(wineOf 32)" --version 2>&1 >/dev/null); then
    runnable+=(32)
fi

# A prefix's first start takes its time, so it is made before the tests, whose own
# timeouts then need not allow it; the prefixes start side by side.
# A first start can fail on a busy machine (the wine server of the other prefix starting at
# the same moment); it is tried once more alone, and if that fails too, what wine said is
# shown and the tests, which make the prefix themselves, tell whether it matters.
boot() {
    WINEPREFIX=$scratch/win$1 WINEARCH=win$1 "$(wineOf "$1")" wineboot --init \
        >"$scratch/boot$1.log" 2>&1
}
declare -A booting
for bits in "${runnable[@]}"; do
    boot "$bits" &
    booting[$bits]=$!
done
for bits in "${runnable[@]}"; do
    if ! wait "${booting[$bits]}"; then
        echo "== Windows $bits-bit: the prefix's first start failed; trying once more"
        if ! boot "$bits"; then
            echo "== Windows $bits-bit: the prefix's first start failed again; wine said:"
            cat "$scratch/boot$bits.log"
        fi
    fi
done

# Every runnable build's tests run, whatever the first gives.
status=0
declare -A outcome
for bits in "${runnable[@]}"; do
    echo "== Windows $bits-bit: tests"
    if WINEPREFIX=$scratch/win$bits ctest --test-dir "$base/$bits" --output-on-failure \
        --no-tests=error; then
        outcome[$bits]="passed"
    else
        outcome[$bits]="FAILED"
        status=1
    fi
done

programs() { (cd "$base/$1/bin" && ls -- *.exe | paste -sd ' '); }
echo "== Windows: what ran"
echo "Windows 64-bit: built; test programs run under wine: ${outcome[64]} ($(programs 64))"
echo "Windows 32-bit: built, and with it the check made while compiling passed: the loader" \
    "looks every function up by both forms of its decorated name, \"_name@n\" and \"name@n\""
if [ -n "${outcome[32]:-}" ]; then
    echo "Windows 32-bit: test programs run under the 32-bit wine: ${outcome[32]}" \
        "($(programs 32))"
else
    case $why32 in
        *"Exec format error"*)
            reason="the kernel starts no 32-bit programs (its 32-bit support is off, as on a"
            reason="$reason kernel booted without ia32_emulation), so the 32-bit wine, itself a"
            reason="$reason 32-bit program, cannot start"
            ;;
        *) reason="the 32-bit wine does not start" ;;
    esac
    echo "== Windows 32-bit: NOT RUN. Its test programs ($(programs 32)) were built in" \
        "$base/32 but not run: $reason (\"${why32##*: }\"). The 32-bit library file's" \
        "loading and calls are tested only where the system runs 32-bit programs." >&2
fi
exit $status
