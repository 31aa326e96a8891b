# Helpers for tests that need a real window: a private Xvfb with a window manager.
# Source it; call start_x, then use $DISPLAY; stop_x runs on exit.

# A display is free when no running server holds its lock: Xvfb itself replaces the
# lock and socket that a server killed outright leaves behind.
display_free() {
    local pid
    [ -e "/tmp/.X${1}-lock" ] || return 0
    pid=$(tr -d ' \n' <"/tmp/.X${1}-lock" 2>/dev/null)
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null
}

start_x() {
    DISPLAY_NUM=
    for n in $(seq 90 140); do
        if display_free "$n"; then
            DISPLAY_NUM=$n
            break
        fi
    done
    if [ -z "$DISPLAY_NUM" ]; then
        echo "no free X display between :90 and :140" >&2
        return 1
    fi
    Xvfb ":${DISPLAY_NUM}" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":${DISPLAY_NUM}"
    for _ in $(seq 1 50); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    sleep 0.5
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_CONFIG_HOME="$(mktemp -d)"
    chmod 700 "$XDG_RUNTIME_DIR"
    trap stop_x EXIT
}

stop_x() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    return 0
}

# Waits for the visible window titled exactly "Horavel"; prints its id.
wait_window() {
    for _ in $(seq 1 100); do
        local id
        id=$(xdotool search --onlyvisible --name '^Horavel$' 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Closes the window with Alt+F4 and waits up to five seconds for the process to end;
# fails (returns 1) when it is still running.
close_app() {
    xdotool key --window "$1" alt+F4
    # The window can vanish before xdotool lets go of Alt, which would then stay down
    # for whatever runs next.
    xdotool keyup alt F4 2>/dev/null
    for _ in $(seq 1 50); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$APP_PID" 2>/dev/null; then
        return 1
    fi
    APP_PID=
}

# Creates a project through the New Task popup of the window $1, named $2.
create_project() {
    xdotool mousemove --window "$1" 40 40 click 1 # New Task
    sleep 1.2
    xdotool type --delay 20 "$2"
    xdotool mousemove --window "$1" 164 189 click 1 # CREATE
}

# A session bus of the test's own with a notification service that appends every
# notification to the file $1 (APP|SUMMARY|BODY a line); stop_notifications ends both.
start_notifications() {
    local bus_info
    bus_info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no session bus"
    DBUS_SESSION_BUS_ADDRESS=$(echo "$bus_info" | sed -n 1p)
    BUS_PID=$(echo "$bus_info" | sed -n 2p)
    export DBUS_SESSION_BUS_ADDRESS
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/notification_service.py" "$1" &
    SERVICE_PID=$!
    for _ in $(seq 1 50); do
        gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null |
            grep -q true && return 0
        sleep 0.1
    done
    fail "the notification service did not start"
}

stop_notifications() {
    [ -n "${SERVICE_PID:-}" ] && kill "$SERVICE_PID" 2>/dev/null
    [ -n "${BUS_PID:-}" ] && kill "$BUS_PID" 2>/dev/null
}

# A digest of the picture of window $win below the header (which counts), once it
# stands still.
grab() {
    local last='' now
    for _ in $(seq 1 60); do
        now=$(import -window "$win" -crop 519x199+0+64 +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1)
        [ "$now" = "$last" ] && break
        last=$now
        sleep 1
    done
    echo "$now"
}
