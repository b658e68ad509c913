#!/usr/bin/env bash
# Runs the suite again and again to show that no test fails now and then.
#
#   scripts/repeat-tests.sh [--sanitize] [--times N] [--load] [extra ctest arguments]
#       Each test up to N times (default 20) until one fails (ctest --repeat until-fail:N), in the
#       normal build or, with --sanitize, the sanitizer build. --load keeps half the cores busy
#       meanwhile, as another build on a shared CI machine would.
#   scripts/repeat-tests.sh --ci N
#       .ci/run N times in a row, each on a fresh clone of this checkout's HEAD; prints how long
#       each took and stops at the first red run. With ccache installed the clones share one
#       compiler cache (PELLUCINE_REPEAT_CCACHE=0 turns it off), so the runs after the first spend
#       their time on the tests, which are what the repetition is for. PELLUCINE_REPEAT_LOGS names
#       a folder that keeps every run's log (by default only a red run's log is kept).
set -euo pipefail
cd "$(dirname "$0")/.."

times=20
sanitize=0
load=0
ci_runs=0
ctest_args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --sanitize) sanitize=1 ;;
    --load) load=1 ;;
    --times) times="$2"; shift ;;
    --ci) ci_runs="$2"; shift ;;
    *) ctest_args+=("$1") ;;
  esac
  shift
done
for n in "$times" "$ci_runs"; do
  if ! [[ "$n" =~ ^[0-9]+$ ]]; then echo "[repeat] not a number of runs: \"$n\"" >&2; exit 2; fi
done

if [[ "$ci_runs" -gt 0 ]]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  if [[ "${PELLUCINE_REPEAT_CCACHE:-1}" != 0 ]] && command -v ccache > /dev/null; then
    # Every clone lies at the same path, and the cache ignores the directory it builds in.
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=true
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/pellucine-repeat-ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-30G}"
    echo "[repeat] the clones share a compiler cache in $CCACHE_DIR"
  fi
  for ((run = 1; run <= ci_runs; run++)); do
    rm -rf "$work/clone"
    git clone --quiet --no-hardlinks "$PWD" "$work/clone"
    start=$SECONDS
    log="${PELLUCINE_REPEAT_LOGS:-$work}/run-$run.log"
    mkdir -p "$(dirname "$log")"
    if ! (cd "$work/clone" && bash .ci/run > "$log" 2>&1); then
      echo "[repeat] CI run $run of $ci_runs failed after $((SECONDS - start)) s; its log: $log" >&2
      # The log and the test artifacts are kept; the clone's build trees (tens of GB) are not.
      for tree in build build-sanitize; do
        if [[ -d "$work/clone/$tree/test-artifacts" ]]; then
          mv "$work/clone/$tree/test-artifacts" "${log%.log}-$tree-artifacts"
          echo "[repeat] its $tree test artifacts: ${log%.log}-$tree-artifacts" >&2
        fi
      done
      rm -rf "$work/clone"
      trap - EXIT
      exit 1
    fi
    echo "[repeat] CI run $run of $ci_runs passed in $((SECONDS - start)) s"
  done
  exit 0
fi

load_pids=()
stop_load() { for pid in "${load_pids[@]}"; do kill "$pid" 2> /dev/null || true; done; }
trap stop_load EXIT
if [[ "$load" -eq 1 ]]; then
  for ((i = 0; i < $(nproc) / 2; i++)); do
    (while :; do sha256sum < /dev/zero > /dev/null; done) &
    load_pids+=($!)
  done
  echo "[repeat] ${#load_pids[@]} busy processes load the machine"
fi

script=scripts/test.sh
[[ "$sanitize" -eq 1 ]] && script=scripts/test-sanitizers.sh
bash "$script" --repeat "until-fail:$times" "${ctest_args[@]}"
