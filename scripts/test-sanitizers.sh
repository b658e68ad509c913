#!/usr/bin/env bash
# The whole test suite built again with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-sanitize/), including the replay of every fuzz target's corpus and reproducers.
# Usage: scripts/test-sanitizers.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
source scripts/sanitizer-env.sh

configure_sanitized_build
cmake --build "$sanitize_build_dir" --parallel "$jobs"

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export PELLUCINE_TEST_ARTIFACTS="${PELLUCINE_TEST_ARTIFACTS:-$PWD/$sanitize_build_dir/test-artifacts}"
mkdir -p "$PELLUCINE_TEST_ARTIFACTS"
status=0
ctest --test-dir "$sanitize_build_dir" --output-on-failure --parallel "$jobs" --timeout 600 "$@" || status=$?
echo "[test-sanitizers] test artifacts: $PELLUCINE_TEST_ARTIFACTS"
exit "$status"
