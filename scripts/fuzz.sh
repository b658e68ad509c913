#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, all targets in parallel.
# Usage: scripts/fuzz.sh [--seconds N] [--unit-timeout N] [target...]
#   (default: 60 s each, every target; an input running longer than --unit-timeout seconds,
#   default 10, is a finding: raise it when the machine is loaded, so starvation is not one)
# New inputs collect in build-sanitize/fuzz/work/<target>/, crashes in
# build-sanitize/fuzz/findings/<target>/; the committed corpora are only read. A finding worth
# keeping goes to tests/fuzz/reproducers/<target>/ with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
unit_timeout=10
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --seconds=*) seconds="${1#*=}"; shift ;;
    --unit-timeout) unit_timeout="$2"; shift 2 ;;
    --unit-timeout=*) unit_timeout="${1#*=}"; shift ;;
    -h|--help) sed -n 2,10p "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

bash scripts/install-deps.sh
source scripts/sanitizer-env.sh
configure_sanitized_build >/dev/null

if [ ${#targets[@]} -eq 0 ]; then
  # Every fuzzer has its source tests/fuzz/<name>.cpp; the other fuzz_ targets (the support
  # library, the shared main) are not fuzzers.
  while read -r name; do
    [ -f "tests/fuzz/$name.cpp" ] && targets+=("$name")
  done < <(ninja -C "$sanitize_build_dir" -t targets all | sed -n 's/^fuzz_\([a-z0-9_]*\): phony$/\1/p' | sort)
fi

cmake --build "$sanitize_build_dir" --parallel "$jobs" --target "${targets[@]/#/fuzz_}"

out="$sanitize_build_dir/fuzz"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/work/$t" "$out/findings/$t"
  inputs=()
  for kind in corpus reproducers; do
    [ -d "tests/fuzz/$kind/$t" ] && inputs+=("tests/fuzz/$kind/$t")
  done
  "$sanitize_build_dir/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout="$unit_timeout" -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$out/findings/$t/" \
    "$out/work/$t" "${inputs[@]}" >"$out/$t.log" 2>&1 &
  pids+=("$!")
done

failed=()
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then failed+=("${targets[$i]}"); fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/${targets[$i]}.log" | tail -1)
  echo "[fuzz] ${targets[$i]}: ${runs:-?} runs"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "[fuzz] findings in: ${failed[*]} (see $out/<target>.log and $out/findings/)"
  exit 1
fi
echo "[fuzz] no findings in ${#targets[@]} targets, $seconds s each"
