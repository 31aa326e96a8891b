#!/bin/bash
# A change is never lost because a save failed. On a small file system that fills up,
# a project created on the projects screen (nothing timed, so nothing else saves) is
# written by the tries that follow the failure, once there is room again. Another one,
# created while the disk stays full until the window closes, is kept in a file of the
# user's state folder: standard error and a notification name it, data.tlg keeps its
# last whole save, and the process ends with a failure status.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: mounting a small file system needs root"
    exit 77
fi
start_x
work=$(mktemp -d)
state=$(mktemp -d)
mount -t tmpfs -o size=256k tmpfs "$work" || { echo "SKIP: no tmpfs mount here"; exit 77; }
cleanup() {
    stop_notifications
    stop_x
    cd / && umount "$work" 2>/dev/null
    rm -rf "$state"
}
trap cleanup EXIT
notes=$(mktemp)
start_notifications "$notes"

cd "$work" || exit 1
data_file "$(record "Project 0" "10/20/2005 19 45" 3723000 60000)" >data.tlg

XDG_STATE_HOME="$state" APP_LOG=app.log start_app # the list reveals itself and offers New Task
pid=$APP_PID

failures() { grep -c "writing data.tlg failed" app.log; }
more_failures_than() { [ "$(failures)" -gt "$1" ]; }
create() {
    # The popup opens with the focus in its name field.
    act "$BELOW_FIELD" Ctrl+N key ctrl+n
    xdotool type --delay 20 "$1"
    xdotool key alt+c
}

dd if=/dev/zero of=filler bs=1k 2>/dev/null
create "Made While Full"
wait_until 10 file_has "writing data.tlg failed" app.log || fail "the save did not fail: $(cat app.log)"
grep -q "Made While Full" data.tlg && fail "saved on a full disk?"
# It tries again on its own meanwhile, within three seconds.
wait_until 3 more_failures_than 1 || fail "no second try while the disk is full: $(cat app.log)"
rm -f filler
wait_file_has "Made While Full" data.tlg 30 || fail "never written once there was room: $(cat app.log)"
grep -q "Project 0" data.tlg || fail "data.tlg lost Project 0"
settle # the list shows the new row and offers New Task again

dd if=/dev/zero of=filler bs=1k 2>/dev/null
before=$(failures)
create "Kept Aside"
wait_until 10 more_failures_than "$before" || fail "the second save did not fail: $(cat app.log)"
close_app "$win" || fail "did not close"
wait "$pid"
status=$?
[ "$status" -ne 0 ] || fail "ended with status 0 though a change could not be saved"

kept=$(ls "$state"/horavel/*.tlg 2>/dev/null)
[ "$(echo "$kept" | wc -w)" = 1 ] || fail "not one file kept aside: '$kept'; $(cat app.log)"
for name in "Project 0" "Made While Full" "Kept Aside"; do
    grep -q "$name" "$kept" || fail "the file kept aside lacks $name: $(cat "$kept")"
done
grep -q "Kept Aside" data.tlg && fail "data.tlg was written on a full disk"
grep -q "Made While Full" data.tlg || fail "data.tlg lost its last whole save"
grep -qF "$kept" app.log || fail "standard error does not name $kept: $(cat app.log)"
grep -F "|Horavel cannot save|" "$notes" | grep -qF "$kept" ||
    fail "no notification names $kept: $(cat "$notes")"
# The file kept aside is a data file: copied over data.tlg, Horavel reads it back.
rm -f filler
cp "$kept" data.tlg
"$APP" --report . | grep -q "Kept Aside" || fail "the file kept aside does not read back"
echo "save retry test passed"
