# Helpers for the end-to-end tests: a private Xvfb with a window manager, the app
# started in it, waits for conditions (a file's content, the window's picture standing
# still, a process ending) and the data file's records.
# Source it; call start_x (or start_app, which calls it), then use $DISPLAY; stop_x runs
# on exit.
# shellcheck shell=bash

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# --- waiting ------------------------------------------------------------------------

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second (every POLL_S
# seconds when set) until it succeeds (status 0) or SECONDS (a fraction too) have
# passed (status 1).
wait_until() {
    local end ms
    ms=$(awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }')
    end=$(($(now_ms) + ms))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep "${POLL_S:-0.1}"
    done
}

# not COMMAND...: succeeds when COMMAND fails, for wait_until.
not() { ! "$@"; }

# The file $2 (data.tlg without) holds / lacks the text $1, within $3 seconds (6 without).
file_has() { grep -qF -- "$1" "${2:-data.tlg}" 2>/dev/null; }
file_lacks() { [ -e "${2:-data.tlg}" ] && ! grep -qF -- "$1" "${2:-data.tlg}" 2>/dev/null; }
wait_file_has() { wait_until "${3:-6}" file_has "$1" "${2:-data.tlg}"; }
wait_file_lacks() { wait_until "${3:-6}" file_lacks "$1" "${2:-data.tlg}"; }

# The process $1 ended within $2 seconds (5 without). A zombie, whose parent has not
# collected it yet, has ended.
running() {
    local stat
    stat=$(ps -o stat= -p "$1" 2>/dev/null) && [ -n "$stat" ] && [ "${stat#Z}" = "$stat" ]
}
wait_ended() { wait_until "${2:-5}" not running "$1"; }

# --- the data file ------------------------------------------------------------------

# What lies between a project's fields, and between two projects.
DIV=785c3a5154c293db7fa53cf
BLK=758849810f03f37fb788bef

# record NAME CREATED RUNNING_MS [PAUSED_MS]: one project as the data file holds it.
record() { printf '%s%s%s%s%s%s%s' "$1" "$DIV" "$2" "$DIV" "$3" "$DIV" "${4:-0}"; }

# data_file RECORD...: a data file's whole content holding these projects, in order.
data_file() {
    local out="input=" sep="" r
    for r in "$@"; do
        out+="$sep$r"
        sep=$BLK
    done
    printf '%s' "$out"
}

# field_of NAME N [FILE]: field N (1 the name, 2 created, 3 the running total, 4 the
# paused total) of the first project so named in FILE (data.tlg without); nothing when
# there is none.
field_of() {
    local content
    content=$(cat "${3:-data.tlg}" 2>/dev/null) || return 0
    content=${content#input=}
    printf '%s' "${content//$BLK/$'\n'}" | awk -F "$DIV" -v n="$1" -v f="$2" '$1 == n { print $f; exit }'
}

# --- the folder's lock --------------------------------------------------------------

# The folder of the user's alone where Horavel keeps its locks and sockets, found from
# the user's id alone: horavel/ in /run/user/<uid> when that is the user's with mode
# 0700, else /tmp/horavel-<uid>.
private_folder() {
    local uid run
    uid=$(id -u)
    run=/run/user/$uid
    if [ -d "$run" ] && [ ! -L "$run" ] && [ "$(stat -c '%u %a' "$run")" = "$uid 700" ]; then
        echo "$run/horavel"
    else
        echo "/tmp/horavel-$uid"
    fi
}

# socket_of DIR: the socket of the Horavel running in DIR (its lock's file is the same
# name with .lock), named after DIR's device and inode.
socket_of() {
    local dev ino
    read -r dev ino < <(stat -c '%d %i' "$1")
    printf '%s/%x-%x\n' "$(private_folder)" "$dev" "$ino"
}

# --- the X session ------------------------------------------------------------------

# A display is free when no running server holds its lock: Xvfb itself replaces the
# lock and socket that a server killed outright leaves behind.
display_free() {
    local pid
    [ -e "/tmp/.X${1}-lock" ] || return 0
    pid=$(tr -d ' \n' <"/tmp/.X${1}-lock" 2>/dev/null)
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null
}

# openbox says it manages the screen through a window of its own named on the root.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The X server answers, or ours has ended.
x_answers_or_gone() { ! running "$XVFB_PID" || xdpyinfo >/dev/null 2>&1; }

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
    # Without -noreset, the server resets when its last client leaves: the probe below
    # would leave the window manager a server that turns it away.
    Xvfb ":${DISPLAY_NUM}" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    trap stop_x EXIT
    export DISPLAY=":${DISPLAY_NUM}"
    wait_until 10 x_answers_or_gone
    # Another test starting at the same moment may have taken the display first.
    if ! running "$XVFB_PID"; then
        [ "${X_TRIES:-0}" -lt 5 ] || fail "no Xvfb could start"
        X_TRIES=$((${X_TRIES:-0} + 1)) start_x
        return
    fi
    local try
    for try in 1 2 3; do
        openbox >/dev/null 2>&1 &
        WM_PID=$!
        wait_until 10 wm_running && break
        kill "$WM_PID" 2>/dev/null
        [ "$try" -lt 3 ] || fail "the window manager did not start"
    done
    export QT_QPA_PLATFORM=xcb
    XDG_RUNTIME_DIR="$(mktemp -d)"
    XDG_CONFIG_HOME="$(mktemp -d)"
    export XDG_RUNTIME_DIR XDG_CONFIG_HOME
    chmod 700 "$XDG_RUNTIME_DIR"
    trap stop_x EXIT
}

stop_x() {
    # A stopped app (a test's holder that does not answer) takes the signal once let go.
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null && kill -CONT "$APP_PID" 2>/dev/null
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    return 0
}

# window_named NAME [PID]: the id of a visible window titled exactly NAME (of the process
# PID, when given); status 1 when there is none.
window_named() {
    local id
    if [ -n "${2:-}" ]; then
        id=$(xdotool search --all --onlyvisible --pid "$2" --name "^$1\$" 2>/dev/null | head -n 1)
    else
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    fi
    [ -n "$id" ] && echo "$id"
}

# wait_window_named NAME [PID] [SECONDS]: prints the window's id once it shows, within
# SECONDS (10 without).
wait_window_named() { wait_until "${3:-10}" window_named "$1" "${2:-}"; }

# Waits for the visible window titled exactly "Horavel"; prints its id.
wait_window() { wait_window_named Horavel; }

# The Save As dialog of Export, of the process $1 when given; prints its id.
wait_dialog() { wait_window_named Export "${1:-}" 5; }

# start_app [ARGUMENT...]: starts Horavel ($APP) in the current folder with the X
# session (started first when there is none), its standard error to $APP_LOG when that
# is set; sets APP_PID and win once the window shows, makes it the active window and
# waits until its first picture has settled (the start-up screen gone, the list
# revealed, the commands offered). Settings for the app's environment go before it:
# QT_SCALE_FACTOR=2 start_app.
start_app() {
    [ -n "${DISPLAY_NUM:-}" ] || start_x || exit 1
    if [ -n "${APP_LOG:-}" ]; then
        "$APP" "$@" 2>"$APP_LOG" &
    else
        "$APP" "$@" &
    fi
    APP_PID=$!
    win=$(wait_window) || fail "no window${APP_LOG:+: $(cat "$APP_LOG")}"
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    wait_drawn
    settle
}

# start_in DATA: a new folder ($work) holding data.tlg DATA, made the current one, and
# Horavel started there with its standard error in app.log; says which $CASE begins.
start_in() {
    echo "case: $CASE"
    work=$(mktemp -d)
    cd "$work" || exit 1
    printf '%s' "$1" >data.tlg
    APP_LOG=app.log start_app
}

# Closes the window of a $CASE and fails unless Horavel ends within five seconds with
# status 0.
close() {
    local pid=$APP_PID
    close_app "$win" || fail "$CASE: did not close"
    wait "$pid" || fail "$CASE: ended with status $?: $(cat app.log)"
}

# Closes the window with Alt+F4 and waits up to five seconds for the process to end;
# fails (returns 1) when it is still running.
close_app() {
    xdotool key --window "$1" alt+F4
    # The window can vanish before xdotool lets go of Alt, which would then stay down
    # for whatever runs next.
    xdotool keyup alt F4 2>/dev/null
    wait_ended "$APP_PID" 5 || return 1
    APP_PID=
}

# --- the window's picture -----------------------------------------------------------

# Areas of the window, WxH+X+Y; empty for all of it. The tracking screen's header counts
# the totals every second, and the name field's caret blinks, so only what lies below
# them can settle.
# shellcheck disable=SC2034 # for the scripts
WHOLE=
BELOW_HEADER=519x199+0+64
BELOW_FIELD=519x128+0+135

# A fingerprint of the picture of the window $win in the area $1 (all of it without),
# read by picture.py.
PICTURE_PY="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/picture.py"
picture() { /usr/bin/python3 "$PICTURE_PY" "$win" "${1:-}"; }

# The window may show before its first frame is drawn: waits for a picture in it.
wait_drawn() {
    local end=$((SECONDS + 60))
    until [ "$(import -window "$win" png:- 2>/dev/null | convert - -format '%k' info: 2>/dev/null)" -gt 100 ] 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "the window stays blank"
        sleep 0.1
    done
}

# How long the picture must stand still to count as settled, in ms. Within one of the
# app's animations the whole window changes at least every 0.2 s (about 0.13 s seen on
# an idle machine), and the stage ticks 24 times a second; a popup's part below its
# field stays as it was for 0.5 s while the button's flash plays, which act waits out
# first.
SETTLE_MS=${SETTLE_MS:-600}

# Keeps a grab of the window in the current folder for a failure message; prints its
# path.
keep_shot() {
    import -window "$win" "$PWD/failure.png" 2>/dev/null
    echo "$PWD/failure.png"
}

# settle [AREA [FROM [WHAT]]]: waits until the picture in AREA (the whole window without)
# differs from the fingerprint FROM (unless that is empty), then until it stands still
# for SETTLE_MS; leaves its fingerprint in SETTLED. WHAT names what was done, for a
# failure. Fails the test when the picture does not change or never settles.
settle() {
    local area=${1:-} from=${2:-} what=${3:-the last step} status
    SETTLED=$(/usr/bin/python3 "$PICTURE_PY" "$win" "$area" "$SETTLE_MS" "$from" 60)
    status=$?
    case $status in
    0) ;;
    2) fail "$what changed nothing on the screen (shot: $(keep_shot))" ;;
    3) fail "the screen never settled after $what (shot: $(keep_shot))" ;;
    *) fail "the window's picture cannot be read after $what" ;;
    esac
}

# wait_changed AREA FROM WHAT: waits until the picture in AREA differs from the
# fingerprint FROM; fails the test when it does not within a minute, saying that WHAT
# changed nothing.
wait_changed() { SETTLE_MS=0 settle "$@"; }

# act AREA WHAT XDOTOOL-ARGUMENTS...: does what xdotool is told, then waits until the
# picture in AREA has changed and settled again.
act() {
    local area=$1 what=$2 before
    shift 2
    before=$(picture "$area")
    xdotool "$@"
    settle "$area" "$before" "$what"
}

# A digest of the picture of the window $win below the header (which counts), once it
# stands still.
grab() {
    settle "$BELOW_HEADER"
    echo "$SETTLED"
}

# Creates a project through the New Task popup of the window $1, named $2; returns once
# the press on CREATE shows (its save comes with the popup's closing, and the window
# settles after that).
create_project() {
    local win=$1 before
    # The popup opens with the focus in its name field; its caret blinks above the part
    # that settles.
    act "$BELOW_FIELD" "a press on New Task" mousemove --window "$1" 40 40 click 1
    xdotool type --delay 20 "$2"
    before=$(picture "$BELOW_FIELD")
    xdotool mousemove --window "$1" 164 189 click 1 # CREATE
    wait_changed "$BELOW_FIELD" "$before" "a press on CREATE"
}

# --- desktop services ---------------------------------------------------------------

# Whether the name $2 has an owner on the bus $1 (--session, or --address=...).
has_owner() {
    gdbus call "$1" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$2" 2>/dev/null | grep -q true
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
    wait_until 5 has_owner --session org.freedesktop.Notifications || fail "the notification service did not start"
}

stop_notifications() {
    [ -n "${SERVICE_PID:-}" ] && kill "$SERVICE_PID" 2>/dev/null
    [ -n "${BUS_PID:-}" ] && kill "$BUS_PID" 2>/dev/null
}

# A private PulseAudio server whose default output is a null sink, kept awake by a
# silent stream, and a recording of that sink's monitor into the file $1: raw 16-bit
# little-endian mono at 22,050 Hz, what the app plays as a listener would hear it.
# stop_recording ends the recording (its file is then whole); stop_sound_server ends
# both.
start_sound_server() {
    export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
    pulseaudio -D --exit-idle-time=-1 --system=false --disallow-exit >/dev/null 2>&1 || fail "no pulseaudio"
    wait_until 5 pulse_up || fail "pulseaudio does not answer"
    pactl load-module module-null-sink sink_name=horavel_null >/dev/null || fail "no null sink"
    pactl set-default-sink horavel_null
    pactl unload-module module-suspend-on-idle >/dev/null 2>&1
    pacat --playback /dev/zero >/dev/null 2>&1 &
    PACAT_PID=$!
    parec --device=horavel_null.monitor --raw --format=s16le --rate=22050 --channels=1 >"$1" 2>/dev/null &
    PAREC_PID=$!
}
pulse_up() { pactl info >/dev/null 2>&1; }

stop_recording() {
    [ -n "${PAREC_PID:-}" ] || return 0
    kill "$PAREC_PID" 2>/dev/null
    wait "$PAREC_PID" 2>/dev/null
    PAREC_PID=
}

stop_sound_server() {
    stop_recording
    [ -n "${PACAT_PID:-}" ] && kill "$PACAT_PID" 2>/dev/null
    pulseaudio -k 2>/dev/null
    return 0
}
