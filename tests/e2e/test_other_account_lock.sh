#!/bin/bash
# Another account holding a lock on the folder itself (nobody, through flock) keeps
# nothing out: --adjust corrects data.tlg where no window runs, and the window starts;
# each says so in one line on standard error, naming the account, and neither waits.
# The user's own commands and starts in that folder still find the running window.
# Needs root, to hold the lock as nobody.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    echo "skipped: needs root, setpriv and the account nobody, to lock the folder as another account"
    exit 77
fi
start_x
HOLDER=''
trap 'kill $HOLDER 2>/dev/null; stop_x' EXIT
work=$(mktemp -d)
logs=$(mktemp -d)
chmod 755 "$work" # nobody may open it
cd "$work" || exit 1
data_file "$(record Alpha "10/20/2005 19 45" 3723000 60000)" >data.tlg

# Without forking, so that HOLDER is the locking process itself.
setpriv --reuid=nobody --regid=nogroup --clear-groups flock --no-fork "$work" sleep 60 &
HOLDER=$!
held() { ! flock -n "$work" true; }
wait_until 5 held || fail "nobody did not lock the folder"
NOTICE="horavel: this folder is also locked by another account (uid $(id -u nobody), process $HOLDER); Horavel does not wait for it"

# 1. --adjust where no window runs: done at once (not refused after 20 seconds).
timeout 10 "$APP" --adjust Alpha +1m >"$logs/out" 2>"$logs/err"
status=$?
[ "$status" = 0 ] || fail "--adjust: status $status, $(cat "$logs/err")"
[ "$(cat "$logs/err")" = "$NOTICE" ] || fail "--adjust said: $(cat "$logs/err")"
grep -q "01:02:03 -> 01:03:03" "$logs/out" || fail "--adjust printed: $(cat "$logs/out")"
[ "$(field_of Alpha 3)" = 3783000 ] || fail "--adjust wrote $(field_of Alpha 3)"

# 2. The window starts, and says the same.
APP_LOG="$logs/app.err" start_app
[ "$(grep -cxF "$NOTICE" "$logs/app.err")" = 1 ] || fail "the window's start said: $(cat "$logs/app.err")"
grep -q "cannot be locked" "$logs/app.err" && fail "the window runs unlocked: $(cat "$logs/app.err")"

# 3. The user's own: a correction through the window, a second start answered by it.
timeout 10 "$APP" --adjust Alpha +1m >"$logs/out" 2>"$logs/err"
status=$?
[ "$status" = 0 ] || fail "--adjust through the window: status $status, $(cat "$logs/err")"
[ -s "$logs/err" ] && fail "--adjust through the window said: $(cat "$logs/err")"
corrected() { [ "$(field_of Alpha 3)" = 3843000 ]; }
wait_until 5 corrected || fail "the window did not save the correction: $(field_of Alpha 3)"
timeout 10 "$APP" 2>"$logs/second.err"
status=$?
[ "$status" = 0 ] || fail "a second start: status $status, $(cat "$logs/second.err")"
[ "$(xdotool search --onlyvisible --name '^Horavel$' | wc -l)" = 1 ] || fail "two windows in one folder"
close_app "$win" || fail "the window did not close"
echo "another account's lock test passed"
