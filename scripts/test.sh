#!/usr/bin/env bash
# Everything a fresh machine needs to run the tests: install, configure, build, test.
# Usage: scripts/test.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${PELLUCINE_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLUCINE_WERROR=ON
cmake --build "$build_dir" --parallel "$(nproc)"

# Visual tests render offscreen on the software renderer; no display is used.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export PELLUCINE_TEST_ARTIFACTS="${PELLUCINE_TEST_ARTIFACTS:-$PWD/$build_dir/test-artifacts}"
mkdir -p "$PELLUCINE_TEST_ARTIFACTS"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
echo "[test] screenshots and other test artifacts: $PELLUCINE_TEST_ARTIFACTS"
