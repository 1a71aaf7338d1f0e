#!/usr/bin/env bash
# The cost of one save and one load with Windows' own profile functions, on
# settings files of 10, 100 and 1,000 sections: the 64-bit Windows build's
# harness (bench/windows/) under 64-bit Wine, in a fresh prefix of its own.
# Usage: scripts/bench-windows.sh [RUNS]  (each figure the median of RUNS,
# default 30)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/ci-mingw-x86_64
[ -f "$build/CMakeCache.txt" ] || cmake --preset ci-mingw-x86_64 >/dev/null
cmake --build "$build" -j 2 --target galeboard_windows_save_bench >/dev/null

loader=$(sed -n 's/^GALEBOARD_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
[ -n "$loader" ] || loader=/usr/lib/wine/wine64
prefix=$(mktemp -d "${TMPDIR:-/tmp}/galeboard-bench-wine.XXXXXX")
trap 'WINEPREFIX="$prefix/prefix" wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
export WINEPREFIX=$prefix/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix is made before timing starts; Wine's services go on starting
# for a few seconds after wineboot returns, and would take the processor from
# the first figures.
"$loader" wineboot --init >/dev/null 2>&1
sleep 5
"$loader" "$build/bin/galeboard_windows_save_bench.exe" "${1:-30}"
