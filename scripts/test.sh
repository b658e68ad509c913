#!/usr/bin/env bash
# Everything a fresh machine needs to run the tests: install, configure, build, test.
# Usage: scripts/test.sh [extra ctest arguments]
# PELLUCINE_JOBS sets how many compile and test jobs run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${PELLUCINE_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "[test] PELLUCINE_JOBS must be a positive number of jobs, not \"$jobs\"" >&2
    exit 2
fi

bash scripts/install-deps.sh

build_dir="${PELLUCINE_BUILD_DIR:-build}"
# The developer tools are built (and tested); a release build turns them off.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLUCINE_WERROR=ON -DPELLUCINE_DEV_TOOLS=ON
cmake --build "$build_dir" --parallel "$jobs"

# Visual tests render offscreen on the software renderer; no display is used.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export PELLUCINE_TEST_ARTIFACTS="${PELLUCINE_TEST_ARTIFACTS:-$PWD/$build_dir/test-artifacts}"
mkdir -p "$PELLUCINE_TEST_ARTIFACTS"
# The artifacts matter most when a test failed: say where they are either way.
status=0
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300 "$@" || status=$?
echo "[test] screenshots and other test artifacts: $PELLUCINE_TEST_ARTIFACTS"
exit "$status"
