#!/usr/bin/env bash
# Runs a command as a client of a headless Weston of its own, with Qt's Wayland platform: its own runtime
# directory and socket, so runs side by side do not meet, and its debug protocols on, so that the command can
# take screenshots of what the compositor composed (weston-screenshooter). Weston is stopped by its id once
# the command ends; the command's exit status is the script's.
# Usage: under_weston.sh COMMAND [ARGS...]
set -u

SOCKET=wayland-ecu-check
START_WAIT_TENTHS=100  # 10 s for the compositor's socket to appear
STOP_WAIT_TENTHS=50    # 5 s for it to end once asked, then it is killed

runtime_dir="$(mktemp -d)"
chmod 700 "$runtime_dir"
XDG_RUNTIME_DIR="$runtime_dir" weston --backend=headless-backend.so --use-pixman --idle-time=0 --debug --width=1024 --height=768 \
    --socket="$SOCKET" >"$runtime_dir/weston.log" 2>&1 </dev/null &
weston_pid=$!

stop_weston() {
    kill "$weston_pid" 2>/dev/null
    local tenth
    for ((tenth = 0; tenth < STOP_WAIT_TENTHS; ++tenth)); do
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime_dir"
}
trap stop_weston EXIT

for ((tenth = 0; tenth < START_WAIT_TENTHS; ++tenth)); do
    [ -S "$runtime_dir/$SOCKET" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "weston ended before its socket appeared:" >&2
        cat "$runtime_dir/weston.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -S "$runtime_dir/$SOCKET" ]; then
    echo "no socket from weston within $((START_WAIT_TENTHS / 10)) s:" >&2
    cat "$runtime_dir/weston.log" >&2
    exit 1
fi

# A headless Weston has no seat; Qt's Wayland input method support then dereferences the missing keyboard
# when a field takes focus, so the plain input context is chosen instead.
XDG_RUNTIME_DIR="$runtime_dir" WAYLAND_DISPLAY="$SOCKET" QT_QPA_PLATFORM=wayland QT_IM_MODULE=none "$@"
