#!/usr/bin/env bash
# Measures the processor time the game costs while it sits idle in a window: on a virtual X
# display (Xvfb) with the software renderer, the game at 540x960 in the developer sandbox, on
# the board tab in each of the sheet's three states and on each other tab,
# beside a bare SDL window with a GL context cleared at the same pace (the floor). Figures are
# cores (1.00 = one processor busy), each over the same number of seconds. Then the peak
# resident memory of each: the game's after 30 s on the mall tab, the floor's at its end.
#
#   scripts/idle-cores.sh [--build DIR] [--seconds N] [--settle N] [--mall-seconds N]
#
# Needs Xvfb and xdotool (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
seconds=10
settle=3
mall_seconds=30
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build="$2"; shift ;;
    --seconds) seconds="$2"; shift ;;
    --settle) settle="$2"; shift ;;
    --mall-seconds) mall_seconds="$2"; shift ;;
    *) echo "[idle-cores] unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done
for n in "$seconds" "$settle" "$mall_seconds"; do
  if ! [[ "$n" =~ ^[0-9]+$ ]] || [[ "$n" -lt 1 ]]; then echo "[idle-cores] not a number of seconds: \"$n\"" >&2; exit 2; fi
done
game="$build/app/pellucine"
floor="$build/bench/bench_floor_gl_window"
for exe in "$game" "$floor"; do
  [[ -x "$exe" ]] || { echo "[idle-cores] $exe is missing: build it first" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "[idle-cores] $tool is missing: run scripts/install-deps.sh" >&2; exit 2; }
done

work="$(mktemp -d)"
cleanup() {
  # Only what still runs: an ended process's number may already be another program's.
  for pid in $(jobs -pr); do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody holds.
display=""
for n in $(seq 90 199); do
  if [[ ! -e "/tmp/.X$n-lock" && ! -e "/tmp/.X11-unix/X$n" ]]; then display=":$n"; break; fi
done
[[ -n "$display" ]] || { echo "[idle-cores] no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
for _ in $(seq 100); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.05; done

export DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
ticks_per_second="$(getconf CLK_TCK)"

# Processor ticks (user + system, all threads) the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The process's peak resident memory so far, in MiB.
peak_mib() { awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
# Cores the process uses over the next $seconds seconds.
measure() {
  local pid="$1" before after
  before="$(cpu_ticks "$pid")"
  sleep "$seconds"
  after="$(cpu_ticks "$pid")"
  awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.2f", t / hz / s }'
}
wait_for_line() {
  local file="$1" line="$2"
  for _ in $(seq 600); do grep -q "$line" "$file" && return 0; sleep 0.1; done
  return 1
}

"$floor" $((seconds + settle + 5)) > "$work/floor.log" 2>&1 &
floor_pid=$!
wait_for_line "$work/floor.log" "bare window: open" || { echo "[idle-cores] the bare window did not open" >&2; exit 1; }
sleep "$settle"
floor_cores="$(measure "$floor_pid")"
floor_peak="$(peak_mib "$floor_pid")"
wait "$floor_pid" 2> /dev/null || true
echo "[idle-cores] floor (a bare window with a GL context at the game's pace): $floor_cores cores"

mkdir -p "$work/data"
"$game" --sandbox --data-dir "$work/data" --size 540x960 > "$work/game.log" 2>&1 &
game_pid=$!
wait_for_line "$work/game.log" "the board is on screen" || { echo "[idle-cores] the board never showed; log: $(tail -5 "$work/game.log")" >&2; exit 1; }
window="$(xdotool search --sync --onlyvisible --pid "$game_pid" | head -1)"
[[ -n "$window" ]] || { echo "[idle-cores] the game's window was not found" >&2; exit 1; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

report() {
  local name="$1" cores
  sleep "$settle"
  cores="$(measure "$game_pid")"
  awk -v n="$name" -v c="$cores" -v f="$floor_cores" \
    'BEGIN { printf "[idle-cores] %-28s %s cores (%.1fx the floor)\n", n, c, (f > 0 ? c / f : 0) }'
}

# The places of the sheet's handle (it steps split -> full board -> lowered -> split, resting
# at y 318, 210 and 736 in the 540x960 layout) and of the bottom tabs. A press beside the
# handle lands on an order card and opens its popover instead.
report "board tab, split sheet"
click 270 318
report "board tab, full-board sheet"
click 270 210
report "board tab, lowered sheet"
click 270 736
click 168 922
report "mall tab"
click 270 922
report "creatures tab"
click 371 922
report "orders tab"
click 473 922
report "shop tab"
# Memory: the peak after the mall tab has been shown for a while, as a player leaves it.
click 168 922
sleep "$mall_seconds"
echo "[idle-cores] peak resident memory after ${mall_seconds} s on the mall tab: $(peak_mib "$game_pid") MiB" \
  "(the floor: ${floor_peak} MiB)"
kill "$game_pid" 2> /dev/null || true
