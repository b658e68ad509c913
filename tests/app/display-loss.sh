#!/usr/bin/env bash
# The game in a window on a private X server that goes away under it, as when the session
# ends: the game must end by itself (status 1, not a crash), and the change made just before,
# which no timed save had written yet, must be there at the next start.
#
#   tests/app/display-loss.sh GAME
set -euo pipefail
game="$1"
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "[display-loss] $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
cleanup() {
    # Only what still runs: an ended process's number may already be another program's.
    for pid in $(jobs -pr); do kill -9 "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "[display-loss] $1" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; tail -20 "$f" >&2; done; exit 1; }

source "$(dirname "$0")/../../scripts/private-display.sh"
start_private_display 540x960 "$work/xvfb.log" || true
[ -n "$display" ] || fail "Xvfb did not start"

data="$work/data"
report="$data/layout-report.txt"
gold_in_report() { awk '$1 == "gold" { print $2; exit }' "$report" 2> /dev/null || true; }
# Waits (at most the given seconds) until the report shows the gold wanted.
await_gold() {  # gold seconds
    local until=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$until" ]; do
        [ "$(gold_in_report)" = "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

common=(env -u PELLUCINE_DATA_DIR -u SUPABASE_URL -u SUPABASE_ANON_KEY LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
        PELLUCINE_LAYOUT_REPORT=1)
# A first start makes the sandbox's game (its starting gold) and ends.
"${common[@]}" "$game" --headless --sandbox --data-dir "$data" --size 540x960 --quit-after 1 > "$work/first.log" 2>&1 ||
    fail "the first start failed"
start_gold="$(gold_in_report)"
[ -n "$start_gold" ] || fail "the first start wrote no gold in its report"
gold=$((start_gold + 4321))
rm -f "$report"
# The cheat adds gold once the board has loaded; the timed save would come 30 s later.
"${common[@]}" DISPLAY="$display" "$game" --sandbox --data-dir "$data" --size 540x960 --cheat gold:4321 \
    > "$work/window.log" 2>&1 &
game_pid=$!
await_gold "$gold" 120 || fail "the window's game never showed the changed gold $gold (report: $(gold_in_report))"

kill "$display_pid"
status=""
until=$((SECONDS + 60))
while [ "$SECONDS" -lt "$until" ]; do
    if ! kill -0 "$game_pid" 2> /dev/null; then
        status=0
        wait "$game_pid" || status=$?
        break
    fi
    sleep 0.2
done
[ -n "$status" ] || fail "the game was still running 60 s after its display went away"
[ "$status" = 1 ] || fail "the game ended with status $status when its display went away (1 expected)"
grep -q "\[DisplayLoss\]" "$work/window.log" || fail "the game did not say that its display went away"

rm -f "$report"
"${common[@]}" "$game" --headless --sandbox --data-dir "$data" --size 540x960 --quit-after 120 \
    > "$work/restart.log" 2>&1 &
restart_pid=$!
await_gold "$gold" 110 || fail "after the restart the gold is $(gold_in_report), not the $gold set before the display went away"
echo "[display-loss] the game kept its state and ended with status 1 when its display went away"
