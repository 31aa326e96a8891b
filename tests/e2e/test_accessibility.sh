#!/bin/bash
# The real window as a screen reader sees it: over AT-SPI, with nothing clicked or
# typed, every command of both screens is used (projects created and one cancelled,
# one opened, started, paused, resumed, stopped and left again, all exported through
# the Save As dialog, one deleted after a No), and data.tlg and the exported file are
# read after each (atspi_client.py does the talking).
# Everything runs on a session bus and an accessibility bus of the test's own; the
# registry daemon is started here rather than by bus activation, so that it is a
# child of this script and ends with it. The app must then close cleanly (exit 0).
#
# With "walk N" after the app, the window opens on N projects instead, and a client
# reads every row of the list one at a time, as a screen reader moving down it does.
set -u
APP="$1"
MODE="${2:-scenario}"
ROWS="${3:-0}"
HERE="$(cd "$(dirname "$0")" && pwd)"

# A session bus of our own; dbus-run-session ends it when this script ends.
if [ -z "${HORAVEL_A11Y_SESSION_BUS:-}" ]; then
    export HORAVEL_A11Y_SESSION_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
fi

. "$HERE/xsession.sh"
LAUNCHER=/usr/libexec/at-spi-bus-launcher
REGISTRY=/usr/libexec/at-spi2-registryd
for tool in "$LAUNCHER" "$REGISTRY" gdbus; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs at-spi2-core)"
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' 2>/dev/null ||
    fail "/usr/bin/python3 cannot import pyatspi (scripts/install-deps installs python3-pyatspi)"

# Ends a process with SIGTERM, after five seconds with SIGKILL, and waits for it.
end_process() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null
    wait_ended "$1" 5 || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

A11Y_DAEMONS=
cleanup() {
    end_process "${APP_PID:-}"
    APP_PID=
    end_process "${REGISTRY_PID:-}"
    # The bus daemon is the launcher's child: ended first, the launcher collects it.
    for pid in $A11Y_DAEMONS; do
        kill "$pid" 2>/dev/null
    done
    end_process "${LAUNCHER_PID:-}"
    stop_x
    wait "${WM_PID:-}" "${XVFB_PID:-}" 2>/dev/null
    return 0
}

start_x
trap cleanup EXIT
logs=$(mktemp -d)

# The accessibility bus. Asking org.a11y.Bus before the launcher owns it would have
# the session bus start a second launcher, so its name is awaited first.
"$LAUNCHER" --launch-immediately >"$logs/launcher.log" 2>&1 &
LAUNCHER_PID=$!
wait_until 10 has_owner --session org.a11y.Bus || fail "the accessibility bus launcher never started: $(cat "$logs/launcher.log")"
a11y_bus=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress | sed -n "s/^('\(.*\)',)\$/\1/p")
[ -n "$a11y_bus" ] || fail "no address for the accessibility bus"
A11Y_DAEMONS=$(ps -o pid= --ppid "$LAUNCHER_PID")

"$REGISTRY" >"$logs/registry.log" 2>&1 &
REGISTRY_PID=$!
wait_until 10 has_owner --address="$a11y_bus" org.a11y.atspi.Registry ||
    fail "the AT-SPI registry never started: $(cat "$logs/registry.log")"

work=$(mktemp -d)
cd "$work" || exit 1
if [ "$MODE" = walk ]; then
    python3 - "$ROWS" "$DIV" "$BLK" <<'EOF'
import sys
div, blk = sys.argv[2], sys.argv[3]
rows = [f"Project {i}{div}10/20/2005 19 45{div}1000{div}0" for i in range(int(sys.argv[1]))]
open("data.tlg", "w").write("input=" + blk.join(rows))
EOF
fi
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$APP" >"$logs/app.log" 2>&1 &
APP_PID=$!
win=$(wait_window) || fail "no window: $(cat "$logs/app.log")"

if [ "$MODE" = walk ]; then
    /usr/bin/python3 "$HERE/atspi_client.py" walk "$APP_PID" "$ROWS" || fail "the walk down the list failed (see above)"
elif ! /usr/bin/python3 "$HERE/atspi_client.py" scenario "$APP_PID" "$work"; then
    [ -s "$logs/app.log" ] && { echo "the app's output:"; tail -n 40 "$logs/app.log"; } >&2
    fail "the AT-SPI scenario failed (see above)"
fi

# Closing ends the process the orderly way.
xdotool key --window "$win" alt+F4
xdotool keyup alt F4 2>/dev/null
wait_ended "$APP_PID" 30 || fail "the window closed but the app still runs"
wait "$APP_PID"
status=$?
APP_PID=
[ "$status" = 0 ] || fail "the app exited with $status: $(tail -n 40 "$logs/app.log")"
if [ "$MODE" = walk ]; then
    [ "$(grep -o 'Project [0-9]*' data.tlg | wc -l)" = "$ROWS" ] || fail "data.tlg lost projects on closing"
else
    grep -q Heard data.tlg || fail "data.tlg lost the project on closing: $(cat data.tlg)"
fi
echo "accessibility test passed"
