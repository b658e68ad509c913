#!/usr/bin/env bash
# Reads an executable's symbol table for the developer tools (the cheats, their command
# bridge, the 2D/3D test screen and its immediate-mode GUI).
# Usage: check-dev-tools-symbols.sh absent|present EXECUTABLE
# absent: fails when any is there (a release build); present: fails when none is (the
# developer build, so the pattern is known to find them).
set -euo pipefail
want="$1"
binary="$2"
pattern='Drevikon::DebugSystem|DebugCheatService|DevCheatWebBridge|Drevikon::Vozerud::Testing|MorbleMixer2D3DTest|ImGui'
symbols="$(nm -C "$binary")" || { echo "cannot read the symbols of $binary" >&2; exit 2; }
count="$(grep -cE "$pattern" <<<"$symbols" || true)"
if [ "$want" = absent ] && [ "$count" -ne 0 ]; then
    echo "$binary carries $count developer-tool symbols, e.g.:"
    grep -E "$pattern" <<<"$symbols" | head -5
    exit 1
fi
if [ "$want" = present ] && [ "$count" -eq 0 ]; then
    echo "$binary carries no developer-tool symbol: the pattern finds nothing"
    exit 1
fi
echo "$binary: $count developer-tool symbols ($want expected)"
