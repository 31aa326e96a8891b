#!/bin/bash
# Saves that keep failing are seen: the real window times a project in a folder on a
# small file system that then fills up. Each failed save is only logged, until five
# have failed in a row; then exactly one desktop notification names data.tlg and the
# reason. Once there is room again, the next save works and one more notification says
# so. The notifications are caught by a notification service of the test's own, on a
# session bus of its own (there is no tray, so that is where they go).
set -u
APP="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
. "$HERE/xsession.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: mounting a small file system needs root"
    exit 77
fi
start_x
work=$(mktemp -d)
mount -t tmpfs -o size=256k tmpfs "$work" || { echo "SKIP: no tmpfs mount here"; exit 77; }
cleanup() {
    stop_notifications
    stop_x
    cd / && umount "$work" 2>/dev/null
}
trap cleanup EXIT

# A session bus and a notification service of the test's own.
notes=$(mktemp)
start_notifications "$notes"

cd "$work" || exit 1
data_file "$(record "Project 0" "10/20/2005 19 45" 3723000 60000)" >data.tlg

APP_LOG=app.log start_app # the list reveals itself
# Project 0 opens and runs: it is saved every 92 ticks, about 3.8 seconds.
act "$BELOW_HEADER" "a double press on Project 0" mousemove --window "$win" 150 29 click 1 sleep 0.2 click 1
xdotool mousemove --window "$win" 75 129 click 1
xdotool mousemove --window "$win" 300 240
# A save that works tells nothing.
run_total() { field_of "Project 0" 3; }
saved_since() { [ "$(run_total)" != "$1" ]; }
wait_until 10 saved_since 3723000 || fail "no save while running; log: $(cat app.log)"
[ -s "$notes" ] && fail "told of saves before any failed: $(cat "$notes")"

# The file system fills up: the saves fail.
dd if=/dev/zero of=filler bs=1k 2>/dev/null
wait_until 60 file_has "cannot save" "$notes"
grep -q "cannot save" "$notes" || fail "never told that saves fail; log: $(cat app.log)"
failures() { grep -c "writing data.tlg failed" app.log; }
more_failures_than() { [ "$(failures)" -gt "$1" ]; }
told_after=$(failures)
[ "$told_after" -ge 5 ] || fail "told after $told_after failures"
# Two more failures: still one notification.
wait_until 30 more_failures_than $((told_after + 1)) || fail "the saves stopped failing on a full disk"
[ "$(grep -c "cannot save" "$notes")" = 1 ] || fail "told more than once: $(cat "$notes")"
grep -q "|Horavel cannot save|$work/data.tlg could not be written: No space left on device" "$notes" ||
    fail "the notification does not name the file and the reason: $(cat "$notes")"

# Room again: the next save works and says so, once.
rm -f filler
wait_until 10 file_has "saves again" "$notes"
grep -q "|Horavel saves again|" "$notes" || fail "never told that saves work again"
# The next save that works tells nothing more.
wait_until 10 saved_since "$(run_total)" || fail "no save after saves worked again"
[ "$(wc -l <"$notes")" = 2 ] || fail "more notifications than two: $(cat "$notes")"
grep -q "Project 0" data.tlg || fail "data.tlg lost the project"

close_app "$win" || fail "did not close"
echo "save failure test passed"
