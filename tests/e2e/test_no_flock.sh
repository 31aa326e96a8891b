#!/bin/bash
# A folder on a file system without flock (made so by a preloaded library): a record
# lock still keeps one Horavel per folder, and a second start brings the first one's
# window forward; a link planted under the name the lock's file once had in the
# runtime folder changes nothing, and the socket's and the lock's files go when Horavel
# ends. Where
# no lock can be had at all, Horavel runs, says so, and its start-up sweep removes
# only the temporary files of processes that have ended.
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

# A record lock instead of flock, whatever lies under the lock file's old name.
read -r dev ino < <(stat -c '%d %i' .)
ln -s "$work/elsewhere" "$XDG_RUNTIME_DIR/$(printf 'horavel-%s-%x-%x.lock' "$(id -u)" "$dev" "$ino")"
LD_PRELOAD="$PRELOAD" "$APP" 2>first.log &
APP_PID=$!
win=$(wait_window) || fail "no window: $(cat first.log)"
SOCKET=$(socket_of .)
# A later start reaches it once its socket is there.
have_socket() { [ -S "$SOCKET" ]; }
wait_until 5 have_socket
LD_PRELOAD="$PRELOAD" timeout 10 "$APP" 2>second.log
status=$?
[ "$status" = 0 ] || fail "the second start ended with $status: $(cat second.log)"
[ "$(xdotool search --onlyvisible --name '^Horavel$' | wc -l)" = 1 ] || fail "two windows in one folder"
grep -q "cannot be locked" first.log && fail "the record lock was not taken: $(cat first.log)"
[ -e elsewhere ] && fail "the planted link was followed"
[ -S "$SOCKET" ] || fail "no socket in the private folder: $(ls -lA "$(private_folder)")"
[ -f "$SOCKET.lock" ] || fail "no lock's file in the private folder: $(ls -lA "$(private_folder)")"
close_app "$win" || fail "did not close"
[ -e "$SOCKET" ] && fail "the socket's file was left behind"
[ -e "$SOCKET.lock" ] && fail "the lock's file was left behind"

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
wait_file_has "cannot be locked" third.log || fail "running unlocked was not logged: $(cat third.log)"
# One sweep decides on both: once the ended one's is gone, the live one's has been seen
# (and it is looked at again once Horavel has ended).
wait_until 5 not test -e ".data.tlg.$ended.0.tmp" || fail "an ended process's temporary file is still there"
[ -e ".data.tlg.$alive.0.tmp" ] || fail "a live process's temporary file was removed"
close_app "$win" || fail "did not close"
[ -e ".data.tlg.$alive.0.tmp" ] || fail "a live process's temporary file was removed"
kill "$alive" 2>/dev/null
echo "no flock test passed"
