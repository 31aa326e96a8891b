#!/bin/bash
# One Horavel per folder. A second start in the same folder writes nothing, brings the
# first one's window back (from the task bar, or from the tray) and ends with status
# 0, display or not; another folder runs side by side; after kill -9 the folder is
# free again; a folder whose Horavel does not answer (stopped) gives one line on
# standard error and status 1, and its data.tlg stays as it was. Another account
# listening first under the name the folder's socket once had (abstract, made of the
# uid, device and inode) changes nothing.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
TRAY_PID='' LOCK_PID='' OTHER_PID='' SQUAT_PID=''
# The stopped one ends only by SIGKILL.
trap 'kill -9 $LOCK_PID 2>/dev/null; kill $TRAY_PID $OTHER_PID $SQUAT_PID 2>/dev/null; stop_x' EXIT

ALPHA=$(data_file "$(record Alpha "10/20/2005 19 45" 3600000 60000)")
folder() { # a fresh folder holding one project
    local dir
    dir=$(mktemp -d)
    printf '%s' "$ALPHA" >"$dir/data.tlg"
    echo "$dir"
}
# Everything a start could change in a folder: names, sizes, inodes, times.
# shellcheck disable=SC2046 # the names, one word each
state() { (cd "$1" && stat -c '%n %s %i %Y %Z' . $(ls -A)); }
window_of() { wait_window_named Horavel "$1"; } # pid
viewable() { xwininfo -id "$1" | grep -q IsViewable; }
wait_viewable() { wait_until 3 viewable "$1"; }
wait_hidden() { wait_until 3 not viewable "$1"; }
# A second start in $1 with the rest of the arguments as its environment; bounded, so
# a start that waits for anything fails here instead of hanging.
second_start() {
    local dir=$1
    shift
    (cd "$dir" && env "$@" timeout 10 "$APP" 2>"$ERR")
}
ERR=$(mktemp)

A=$(folder)
# The squatter: nobody where this runs as root, else a stray listener of the same user.
as_other=()
[ "$(id -u)" = 0 ] && as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
read -r dev ino < <(stat -c '%d %i' "$A")
old_name=$(printf 'horavel-%s-%x-%x' "$(id -u)" "$dev" "$ino")
"${as_other[@]}" /usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind("\0" + sys.argv[1])
s.listen(8)
time.sleep(120)
' "$old_name" &
SQUAT_PID=$!
squatting() { grep -q "@$old_name\$" /proc/net/unix; }
wait_until 5 squatting || fail "the squatter is not listening"
(cd "$A" && exec "$APP" 2>/dev/null) &
APP_PID=$!
win=$(window_of "$APP_PID") || fail "no window"
wait_drawn
settle

# 1. Minimised without a tray: the window waits in the task bar. A second start with
#    no display at all brings it back.
xdotool windowminimize "$win"
wait_hidden "$win" || fail "minimising did nothing"
before=$(state "$A")
second_start "$A" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
status=$?
[ "$status" -eq 0 ] || fail "second start (minimised): status $status, $(cat "$ERR")"
[ -s "$ERR" ] && fail "second start (minimised) printed: $(cat "$ERR")"
wait_viewable "$win" || fail "the minimised window did not come back"
[ "$(state "$A")" = "$before" ] || fail "the second start changed the folder: $before -> $(state "$A")"
[ "$(xdotool getactivewindow)" = "$win" ] || fail "the window came back but is not the active one"

# 2. Hidden into the tray: the second start brings it back as the icon would.
tint2 >/dev/null 2>&1 &
TRAY_PID=$!
icon_shown() { xwininfo -root -tree | grep '"Horavel": ("horavel" "Horavel")' | grep -q 22x22; }
wait_until 5 icon_shown || fail "no tray icon"
xdotool windowminimize "$win"
wait_hidden "$win" || fail "minimising did not hide the window into the tray"
second_start "$A"
status=$?
[ "$status" -eq 0 ] || fail "second start (tray): status $status, $(cat "$ERR")"
wait_viewable "$win" || fail "the window did not come back from the tray"
[ "$(state "$A")" = "$before" ] || fail "the second start changed the folder"

# 3. Another folder runs side by side.
B=$(folder)
(cd "$B" && exec "$APP" 2>/dev/null) &
OTHER_PID=$!
window_of "$OTHER_PID" >/dev/null || fail "a start in another folder did not run"
kill -0 "$APP_PID" || fail "the first ended"

# 4. kill -9 frees the folder: the next start there runs.
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null
(cd "$A" && exec "$APP" 2>/dev/null) &
APP_PID=$!
window_of "$APP_PID" >/dev/null || fail "no window after the first was killed"
kill -0 "$APP_PID" || fail "the start after kill -9 ended"

# 5. Held by a Horavel that never answers (stopped): one line, status 1, nothing written.
C=$(folder)
(cd "$C" && exec "$APP" 2>/dev/null) &
LOCK_PID=$!
window_of "$LOCK_PID" >/dev/null || fail "no window in the folder to be held"
kill -STOP "$LOCK_PID"
before=$(state "$C")
second_start "$C"
status=$?
[ "$status" -eq 1 ] || fail "a stopped holder: status $status"
[ "$(wc -l <"$ERR")" -eq 1 ] || fail "a stopped holder: expected one line, got: $(cat "$ERR")"
grep -q "does not answer" "$ERR" || fail "a stopped holder: $(cat "$ERR")"
[ "$(state "$C")" = "$before" ] || fail "a stopped holder: changed: $before -> $(state "$C")"
kill -9 "$LOCK_PID"

echo "one per folder test passed"
