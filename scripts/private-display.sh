# A private X server on a free display, for the scripts and tests that play the game in a window.
#   source scripts/private-display.sh
#   start_private_display WIDTHxHEIGHT LOG || ...
# sets display (":N") and display_pid (the server's process, to end it); fails when none came up.
start_private_display() {
    local size="$1" log="$2" candidate
    display=""
    display_pid=""
    # Drawn apart from any seed's numbers: two runs with one seed must not pick the same display.
    for _ in $(seq 20); do
        candidate=$((200 + SRANDOM % 700))
        [ -e "/tmp/.X11-unix/X$candidate" ] || [ -e "/tmp/.X$candidate-lock" ] && continue
        Xvfb ":$candidate" -screen 0 "${size}x24" -nolisten tcp > "$log" 2>&1 &
        display_pid=$!
        # A loaded machine can take seconds to bring a server up.
        for _ in $(seq 300); do
            DISPLAY=":$candidate" xdotool getdisplaygeometry > /dev/null 2>&1 && { display=":$candidate"; return 0; }
            sleep 0.1
        done
        kill "$display_pid" 2> /dev/null || true
        display_pid=""
    done
    return 1
}
