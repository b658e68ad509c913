#!/usr/bin/env bash
# Start -> play -> kill -9 -> start, again and again, as a player whose device dies at any
# moment: the real game in a window on a private X server (Xvfb), played with real mouse
# input (xdotool: taps on locked cells, which buy them, and drags between open cells, which
# move and merge elements), killed with SIGKILL at a random moment. Taps never land on an
# element, so no gold comes from elsewhere. After each kill the game is started again and quit
# cleanly, and soak-check verifies what that start showed: the board's records and the local
# snapshot hold one state (every element in one place, nothing twice, the stock not grown
# without a level-up), the gold spent matches the cells bought, and no cell bought more than
# one save interval before the kill is lost. Offline (the developer sandbox, with a stock and a
# storage seeded at the start) and online against the loopback backend (tools/loopback-backend).
#
# Usage: scripts/soak-restarts.sh [--rounds N] [--mode offline|online|both] [--max-play S]
#                                 [--build DIR] [--seed N] [--keep]
#   --rounds N     rounds per mode (default 3, a brief run; 100 or more for a soak)
#   --max-play S   longest play before the kill, in seconds (default 45: past a save interval)
#   --build DIR    the build folder with pellucine, loopback-backend and soak-check (default build)
#   --keep         keep the data folders and logs (their folder is printed)
# Needs Xvfb and xdotool (scripts/install-deps.sh installs them). Traffic stays on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=3
mode=both
max_play=45
build=build
seed=$RANDOM
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --mode) mode="$2"; shift 2 ;;
        --max-play) max_play="$2"; shift 2 ;;
        --build) build="$2"; shift 2 ;;
        --seed) seed="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "[soak] unknown argument: $1" >&2; exit 2 ;;
    esac
done
for n in "$rounds" "$max_play" "$seed"; do
    [[ "$n" =~ ^[0-9]+$ ]] || { echo "[soak] not a number: $n" >&2; exit 2; }
done
case "$mode" in offline|online|both) ;; *) echo "[soak] --mode is offline, online or both" >&2; exit 2 ;; esac

[ -d "$build" ] || { echo "[soak] no build folder $build" >&2; exit 2; }
build=$(cd "$build" && pwd)
game="$build/app/pellucine"
backend_program="$build/tools/loopback-backend/loopback-backend"
check="$build/tools/soak-check/soak-check"
for program in "$game" "$check" "$backend_program"; do
    [ -x "$program" ] || { echo "[soak] $program is not built" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "[soak] $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

RANDOM=$seed
# The snapshot is saved every 30 s when dirty (and synchronised right after); a start may lose
# at most that, plus the time the write and the kill take.
save_interval=30
margin=10
width=540
height=960
anon_key=soak-anon-key
work=$(mktemp -d "${TMPDIR:-/tmp}/pellucine-soak.XXXXXX")
pids=()
# No desktop keyring: the game and soak-check keep the session and the snapshot key in the
# data folder's sealed store, both the same one.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do kill -9 "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    if [ "$keep" = 1 ] || [ "$status" != 0 ]; then echo "[soak] data folders and logs kept in $work"; else rm -rf "$work"; fi
    exit "$status"
}
trap cleanup EXIT

# A private X server on a free display.
display=""
for attempt in 1 2 3 4 5; do
    candidate=$((200 + RANDOM % 700))
    [ -e "/tmp/.X11-unix/X$candidate" ] && continue
    Xvfb ":$candidate" -screen 0 "${width}x${height}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        DISPLAY=":$candidate" xdotool getdisplaygeometry > /dev/null 2>&1 && { display=":$candidate"; break; }
        sleep 0.1
    done
    [ -n "$display" ] && break
done
[ -n "$display" ] || { echo "[soak] Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# Runs the game in the background with each output line stamped with the Unix second it came.
start_game() {  # data log extra-arguments...
    local data="$1" log="$2"
    shift 2
    (
        cd "$work"
        exec env -u PELLUCINE_DATA_DIR -u SUPABASE_URL -u SUPABASE_ANON_KEY DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 \
            SDL_AUDIODRIVER=dummy SUPABASE_ANON_KEY="$anon_key" \
            "$game" --data-dir "$data" --size "${width}x${height}" "$@" 2>&1
    ) > >(while IFS= read -r line; do printf '%(%s)T %s\n' -1 "$line"; done > "$log") &
    game_pid=$!
    pids+=("$game_pid")
}

# The line each road's start ends with: the local file in the sandbox, the cloud online (a
# start that fell back to the local file would not count; one whose file the backend found no
# older than its own, and took from it, does).
local_ready='Snapshot local cifrado cargado|Primer snapshot local creado'
cloud_ready='Snapshot cloud restaurado|Snapshot inicial cloud creado|Local snapshot kept: the backend holds no newer game'
ready_pattern=$local_ready

wait_ready() {  # log seconds
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        grep -Eq "$ready_pattern" "$1" 2> /dev/null && return 0
        kill -0 "$game_pid" 2> /dev/null || return 1
        sleep 0.2
    done
    return 1
}

# The board's cells on the phone layout, as fractions of the window: left, top, cell width,
# cell height (7 columns, 9 rows), in the sheet's split state the game starts in.
board_left=0.2450
board_top=0.5088
cell_w=0.07284
cell_h=0.04089

cell_x() { awk -v c="$1" -v l="$board_left" -v w="$cell_w" -v W="$width" 'BEGIN { printf "%d", W * (l + (c + 0.5) * w) }'; }
cell_y() { awk -v r="$1" -v t="$board_top" -v h="$cell_h" -v H="$height" 'BEGIN { printf "%d", H * (t + (r + 0.5) * h) }'; }

# Real input until the deadline: taps on cells locked when the round began (each once: a
# bought cell is never tapped again, whatever was moved onto it), and drags from one open
# cell to another (a move, a swap or a merge).
play() {  # seconds data
    local until=$((SECONDS + $1)) window locked=() open=()
    window=$(DISPLAY="$display" xdotool search --sync --onlyvisible --pid "$game_pid" 2> /dev/null | head -n 1 || true)
    [ -n "$window" ] || return 0
    read -r -a locked <<< "$("$check" cells --data-dir "$2" | sed -n 's/^locked//p')"
    read -r -a open <<< "$("$check" cells --data-dir "$2" | sed -n 's/^open//p')"
    # A few cells a round, so a long soak buys them over many rounds.
    local buys=$((1 + RANDOM % 3))
    while [ $SECONDS -lt $until ] && kill -0 "$game_pid" 2> /dev/null; do
        if [ ${#locked[@]} -gt 0 ] && [ "$buys" -gt 0 ] && [ $((RANDOM % 3)) = 0 ]; then
            buys=$((buys - 1))
            local i=$((RANDOM % ${#locked[@]}))
            local r=${locked[$i]%,*} c=${locked[$i]#*,}
            locked=("${locked[@]:0:$i}" "${locked[@]:$((i + 1))}")
            DISPLAY="$display" xdotool mousemove --window "$window" "$(cell_x "$c")" "$(cell_y "$r")" click 1 2> /dev/null || true
        elif [ ${#open[@]} -gt 1 ]; then
            # Two cells apart: a press that never moves would be a tap on an element.
            local a=$((RANDOM % ${#open[@]})) b=$((RANDOM % (${#open[@]} - 1)))
            [ "$b" -ge "$a" ] && b=$((b + 1))
            local from=${open[$a]} to=${open[$b]}
            local r=${from%,*} c=${from#*,} r2=${to%,*} c2=${to#*,}
            DISPLAY="$display" xdotool mousemove --window "$window" "$(cell_x "$c")" "$(cell_y "$r")" mousedown 1 \
                mousemove --window "$window" "$(( ($(cell_x "$c") + $(cell_x "$c2")) / 2 ))" "$(( ($(cell_y "$r") + $(cell_y "$r2")) / 2 ))" \
                sleep 0.05 mousemove --window "$window" "$(cell_x "$c2")" "$(cell_y "$r2")" sleep 0.05 mouseup 1 2> /dev/null || true
        fi
        sleep "0.$((RANDOM % 4 + 1))"
    done
}

# A start that is let finish and then quit as the player's system would ask (SIGTERM): the
# quit writes every record and the snapshot, so the files hold what the start showed.
clean_start() {  # data log extra-arguments...
    local data="$1" log="$2"
    shift 2
    start_game "$data" "$log" "$@"
    if ! wait_ready "$log" 90; then
        kill -9 "$game_pid" 2> /dev/null || true
        wait "$game_pid" 2> /dev/null || true
        return 1
    fi
    sleep 1
    kill -TERM "$game_pid" 2> /dev/null || true
    local deadline=$((SECONDS + 30))
    while kill -0 "$game_pid" 2> /dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    if kill -0 "$game_pid" 2> /dev/null; then
        echo "[soak] the game did not quit within 30 s of being asked" >&2
        kill -9 "$game_pid" 2> /dev/null || true
        wait "$game_pid" 2> /dev/null || true
        return 1
    fi
    wait "$game_pid" 2> /dev/null || true
}

# "r,c" of every cell the log says was bought at or before the given second.
cells_bought_by() {  # log second
    sed -n 's/^\([0-9]*\) .*Unlocked cell at (Row: \([0-9]*\), Column: \([0-9]*\)).*/\1 \2,\3/p' "$1" |
        awk -v t="$2" '$1 <= t { print $2 }' | sort -u | tr '\n' ' '
}

# A new player in a new data folder (online: signed up on the backend), started once and quit
# cleanly: the ledger's starting point. Sets data, scope, ledger and extra.
new_player() {  # mode number url
    data="$work/$1/data-$2"
    ledger="$work/$1/ledger-$2"
    scope=sandbox
    extra=(--sandbox)
    ready_pattern=$local_ready
    if [ "$1" = online ]; then
        scope=$("$check" sign-up --backend "$3" --anon-key "$anon_key" --data-dir "$data") || return 1
        extra=(--backend-url "$3")
        ready_pattern=$cloud_ready
    fi
    clean_start "$data" "$work/$1/start-$2.log" "${extra[@]}" || { echo "[soak] $1: the first start never finished" >&2; return 1; }
    if [ "$1" = offline ]; then
        # A stock and a storage to carry through the kills (online the cloud's state rules).
        "$check" seed --data-dir "$data" || return 1
        clean_start "$data" "$work/$1/seeded-$2.log" "${extra[@]}" || { echo "[soak] $1: the seeded start never finished" >&2; return 1; }
    fi
    "$check" verify --data-dir "$data" --scope "$scope" --ledger "$ledger" > "$work/$1/first-$2.txt" || {
        cat "$work/$1/first-$2.txt"
        return 1
    }
}

soak() {  # mode
    local which="$1" url="" backend_log="$work/$1/backend.log" failures=0 players=1
    local data scope ledger extra
    mkdir -p "$work/$which"
    if [ "$which" = online ]; then
        "$backend_program" --anon-key "$anon_key" > "$backend_log" 2>&1 &
        pids+=($!)
        for _ in $(seq 100); do
            url=$(sed -n 's/^loopback-backend: serving on \(http:[^ ]*\).*/\1/p' "$backend_log" | head -n 1)
            [ -n "$url" ] && break
            sleep 0.1
        done
        [ -n "$url" ] || { echo "[soak] the loopback backend did not start" >&2; cat "$backend_log" >&2; return 1; }
    fi
    new_player "$which" "$players" "$url" || return 1

    for round in $(seq "$rounds"); do
        # Every cell bought: the next rounds play a new player.
        if ! "$check" cells --data-dir "$data" | grep -q '^locked '; then
            players=$((players + 1))
            new_player "$which" "$players" "$url" || return 1
        fi
        local log="$work/$which/play-$round.log" played=0
        start_game "$data" "$log" "${extra[@]}"
        if [ $((RANDOM % 8)) = 0 ]; then
            # Killed while it starts: before, during or just after the state is put back.
            sleep "$((RANDOM % 4)).$((RANDOM % 10))"
        elif ! wait_ready "$log" 90; then
            echo "[soak] $which round $round: the start never finished" >&2
            failures=$((failures + 1))
            kill -9 "$game_pid" 2> /dev/null || true
            continue
        else
            played=$((RANDOM % (max_play + 1)))
            play "$played" "$data"
        fi
        kill -9 "$game_pid" 2> /dev/null || true
        wait "$game_pid" 2> /dev/null || true
        local killed_at must
        killed_at=$(date +%s)
        must=$(cells_bought_by "$log" $((killed_at - save_interval - margin)))

        local check_log="$work/$which/check-$round.log" result="$work/$which/check-$round.txt"
        if ! clean_start "$data" "$check_log" "${extra[@]}"; then
            echo "FAIL the start after the kill never finished or never quit" > "$result"
        else
            "$check" verify --data-dir "$data" --scope "$scope" --ledger "$ledger" --unlocked "$must" > "$result" || true
        fi
        local bought
        bought=$(grep -c 'Unlocked cell at' "$log" || true)
        if grep -q '^OK' "$result"; then
            echo "[soak] $which round $round: played ${played} s, $bought cells bought; $(head -n 1 "$result")"
        else
            failures=$((failures + 1))
            echo "[soak] $which round $round: played ${played} s, $bought cells bought; $(cat "$result")"
        fi
    done
    echo "[soak] $which: $((rounds - failures)) of $rounds rounds consistent ($players players)"
    [ "$failures" = 0 ]
}

echo "[soak] seed $seed, $rounds rounds per mode, display $display"
status=0
passed=0
failed=0
for which in offline online; do
    [ "$mode" = both ] || [ "$mode" = "$which" ] || continue
    if soak "$which"; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
done
echo "soak: $passed passed, $failed failed"
exit "$status"
