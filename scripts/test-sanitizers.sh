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
# LeakSanitizer's tracer now and then crashes inside the sanitizer runtime while it stops a
# process's threads at exit, after the test has passed ("Tracer caught signal 11"). Only when
# every failure is that crash are those tests run once more; a leak, a sanitizer error or a
# failed test is never retried.
if [ "$status" -ne 0 ] && crashed=$(python3 scripts/lsan-tracer-crashes.py "$sanitize_build_dir"); then
  echo "[test-sanitizers] the leak checker's tracer crashed after these passing tests; running them once more:"
  echo "$crashed"
  status=0
  ctest --test-dir "$sanitize_build_dir" --output-on-failure --timeout 600 --rerun-failed || status=$?
fi
echo "[test-sanitizers] test artifacts: $PELLUCINE_TEST_ARTIFACTS"
exit "$status"
