#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it with the given arguments.
# Usage: scripts/run.sh [pellucine options], e.g. scripts/run.sh --tablet
#        scripts/run.sh --headless --screenshot shot.png
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/install-deps.sh"

build_dir="${PELLUCINE_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLUCINE_DEV_TOOLS=ON
cmake --build "$build_dir" --target pellucine --parallel "$(nproc)"

exec "$build_dir/app/pellucine" "$@"
