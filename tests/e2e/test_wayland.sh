#!/bin/bash
# The real binary as a Wayland client of weston's headless compositor: the projects
# screen it shows is, pixel for pixel, the one the same binary shows under Xvfb,
# wherever the compositor put the window; a second start in its folder exits 0 and
# leaves it shown; SIGTERM ends it the orderly way (exit 0) with data.tlg whole; on an
# output at scale 2 it shows the pixels of its 2x window under Xvfb.
# The headless compositor has no input devices, so nothing here is clicked or typed.
#
# weston 10 offers its screenshot protocol only to the client it starts itself for the
# screenshot key, unless started with --debug; its headless backend draws nothing
# unless asked for a renderer (--use-pixman).
set -u
APP="$1" FIND="$2" QT_PLUGINS="$3"

for tool in weston weston-screenshooter Xvfb; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -e "$QT_PLUGINS/platforms/libqwayland-generic.so" ] ||
    { echo "SKIP: no Qt Wayland platform plugin in $QT_PLUGINS/platforms"; exit 77; }

. "$(dirname "$0")/xsession.sh" || exit 1

write_data() { # two stopped projects
    data_file "$(record Alpha "10/20/2005 19 45" 3723000 60000)" "$(record Beta "01/03/2006 09 05" 0 0)" >"$1/data.tlg"
}
shots=$(mktemp -d)

# 1. The references: the same binary and data under Xvfb, at 1x and at a device pixel
# ratio of 2, each once the list has revealed itself and the picture stands still.
# The window is not made the active one: the compositor's may not be either.
start_x
xdotool mousemove 0 0 # the pointer away from the window: nothing lit
x11=$(mktemp -d)
write_data "$x11"
for ratio in 1 2; do
    (cd "$x11" && QT_SCALE_FACTOR=$ratio exec "$APP") &
    APP_PID=$!
    win=$(wait_window) || fail "no window under Xvfb at $ratio"
    wait_drawn
    settle
    import -window "$win" "$shots/ref$ratio.png" || fail "no grab"
    [ "$(picture)" = "$SETTLED" ] || fail "the window under Xvfb never settled at $ratio"
    close_app "$win" || fail "did not close under Xvfb at $ratio"
done
stop_x

# 2. The compositor, in a runtime folder of its own, its output at scale $1.
WL_RUNTIME=$(mktemp -d)
chmod 700 "$WL_RUNTIME"
SOCKET="horavel-test-$$"
WESTON_PID=
start_weston() {
    XDG_RUNTIME_DIR="$WL_RUNTIME" weston --backend=headless-backend.so --socket="$SOCKET" --width=1024 \
        --height=768 --scale="$1" --use-pixman --debug --no-config --idle-time=0 >"$shots/weston.log" 2>&1 &
    WESTON_PID=$!
    wait_until 5 test -S "$WL_RUNTIME/$SOCKET" || fail "weston did not start: $(cat "$shots/weston.log")"
}
stop_weston() {
    [ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null && wait "$WESTON_PID" 2>/dev/null
    WESTON_PID=
}
stop_wayland() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null
    stop_weston
    rm -rf "$WL_RUNTIME"
    return 0
}
trap stop_wayland EXIT
start_weston 1

# Everything below talks to the compositor only: no X display to fall back on.
WL=(env -u DISPLAY XDG_RUNTIME_DIR="$WL_RUNTIME" WAYLAND_DISPLAY="$SOCKET" QT_QPA_PLATFORM=wayland)
# Takes a screenshot of the whole output and looks for the reference $1 in it; prints
# where it is (and how many pixels differ), succeeds when it is there exactly.
find_on_output() {
    local dir
    dir=$(mktemp -d -p "$shots")
    (cd "$dir" && "${WL[@]}" weston-screenshooter) || return 1
    cp "$dir"/wayland-screenshot-*.png "$shots/screen.png" || return 1
    "$FIND" "$shots/screen.png" "$1"
}
# Retries find_on_output for up to ten seconds, while the app keeps running.
wait_on_output() {
    for _ in $(seq 1 20); do
        kill -0 "$APP_PID" 2>/dev/null || return 1
        found=$(find_on_output "$1") && return 0
        sleep 0.5
    done
    return 1
}
app_log() { echo "app: $(cat "$work/app.log"); weston: $(tail -n 5 "$shots/weston.log")"; }
# In a sanitizer build, the leak check is left out here: the Wayland client library,
# and a module Qt's Wayland plugin unloads before the process ends, keep memory to the
# end that LeakSanitizer reports and cannot name a library for. The X11 tests keep it.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi
# Starts Horavel in a new folder with two projects; sets $work and $APP_PID.
start_wayland_app() {
    work=$(mktemp -d)
    write_data "$work"
    # The subshell becomes env, and env becomes Horavel: $APP_PID is Horavel's own.
    (cd "$work" && exec "${WL[@]}" "$APP" >app.log 2>&1) &
    APP_PID=$!
}

# 3. Horavel under Wayland: it starts, stays up, and shows the reference's pixels.
start_wayland_app
before=$(md5sum <"$work/data.tlg")
wait_on_output "$shots/ref1.png" || fail "the projects screen is not on the output (best place: ${found:-none}); $(app_log)"
echo "window found at $found (x y differing-pixels) on the 1024x768 output"
sleep 1 # it stays up
kill -0 "$APP_PID" 2>/dev/null || fail "Horavel ended under Wayland; $(app_log)"

# 4. A second start in the same folder hands over to the first and ends with 0; the
# first stays up and shown.
(cd "$work" && "${WL[@]}" timeout 10 "$APP" >second.log 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "the second start ended with $rc: $(cat "$work/second.log")"
kill -0 "$APP_PID" 2>/dev/null || fail "the first Horavel ended after the second start; $(app_log)"
wait_on_output "$shots/ref1.png" || fail "the window is gone after the second start (${found:-none}); $(app_log)"
# A command from a terminal reaches it too, and finds its list shown (status 6).
(cd "$work" && "${WL[@]}" timeout 30 "$APP" --pause >command.log 2>&1)
rc=$?
{ [ "$rc" -eq 6 ] && grep -q "no project is open" "$work/command.log"; } ||
    fail "--pause to the Horavel under Wayland: status $rc: $(cat "$work/command.log")"

# 5. SIGTERM: the orderly way out, not death by the signal (143); a stopped project's
# file is not written, so data.tlg is still exactly what it was.
kill -TERM "$APP_PID"
wait_ended "$APP_PID" 5 || fail "still running five seconds after SIGTERM"
wait "$APP_PID"
rc=$?
APP_PID=
[ "$rc" -eq 0 ] || fail "SIGTERM ended Horavel with $rc; $(app_log)"
[ "$(md5sum <"$work/data.tlg")" = "$before" ] || fail "data.tlg changed: $(od -c "$work/data.tlg" | head)"
{ grep -q Alpha "$work/data.tlg" && grep -q Beta "$work/data.tlg"; } || fail "a project is missing from data.tlg"

# 6. An output at scale 2: the window is drawn with the device pixels of the 2x
# reference, not the 1x picture doubled (which must not be found).
stop_weston
start_weston 2
start_wayland_app
wait_on_output "$shots/ref2.png" || fail "the 2x window is not on the 2x output (${found:-none}); $(app_log)"
echo "2x window found at $found on the 2048x1536 device pixels of the output"
convert "$shots/ref1.png" -filter point -resize 200% "$shots/doubled.png"
"$FIND" "$shots/screen.png" "$shots/doubled.png" >/dev/null && fail "the 2x output shows the 1x picture doubled"
kill "$APP_PID"
wait "$APP_PID"
APP_PID=
rm -rf "$shots" "$x11" "$work"
echo "wayland test passed"
