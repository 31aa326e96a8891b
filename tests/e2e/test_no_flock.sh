#!/bin/bash
# A folder on a file system without flock (made so by a preloaded library): a record
# lock still keeps one Horavel per folder, and a second start brings the first one's
# window forward. Where no lock can be had at all, Horavel runs, says so, and its
# start-up sweep removes only the temporary files of processes that have ended.
set -u
APP="$1"
SHIM="$2"
. "$(dirname "$0")/xsession.sh"
# A sanitizer's runtime must come first among preloaded libraries.
asan=$(ldd "$APP" | awk '/libasan/ {print $3}')
PRELOAD="${asan:+$asan }$SHIM"
start_x
work=$(mktemp -d)
cd "$work" || exit 1
printf 'input=void' >data.tlg

# A record lock instead of flock.
LD_PRELOAD="$PRELOAD" "$APP" 2>first.log &
APP_PID=$!
win=$(wait_window) || fail "no window: $(cat first.log)"
sleep 1
LD_PRELOAD="$PRELOAD" timeout 10 "$APP" 2>second.log
status=$?
[ "$status" = 0 ] || fail "the second start ended with $status: $(cat second.log)"
[ "$(xdotool search --onlyvisible --name '^Horavel$' | wc -l)" = 1 ] || fail "two windows in one folder"
grep -q "cannot be locked" first.log && fail "the record lock was not taken: $(cat first.log)"
close_app "$win" || fail "did not close"

# No lock at all: a live process's temporary file stays, an ended one's goes.
sleep 60 &
alive=$!
( exit 0 ) &
ended=$!
wait "$ended"
printf 'input=in progress' >".data.tlg.$alive.0.tmp"
printf 'input=half a sa' >".data.tlg.$ended.0.tmp"
HORAVEL_TEST_NO_RECORD_LOCK=1 LD_PRELOAD="$PRELOAD" "$APP" 2>third.log &
APP_PID=$!
win=$(wait_window) || fail "no window without a lock: $(cat third.log)"
sleep 1
grep -q "cannot be locked" third.log || fail "running unlocked was not logged: $(cat third.log)"
[ -e ".data.tlg.$alive.0.tmp" ] || fail "a live process's temporary file was removed"
[ -e ".data.tlg.$ended.0.tmp" ] && fail "an ended process's temporary file is still there"
kill "$alive" 2>/dev/null
close_app "$win" || fail "did not close"
echo "no flock test passed"
