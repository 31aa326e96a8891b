#!/bin/bash
# Time away and time asleep in the real window under Xvfb, with python3-dbusmock
# standing in for logind (on a system bus of the test's own), the notification service
# and the screen saver: a project left running pauses as of the last input once the X
# server's idle time passes the threshold, one notice comes when input returns, and its
# "Count as work" moves that time back and resumes; before a sleep the store is saved
# and logind's inhibitor let go; the time asleep ends in the paused total, with its own
# notice; a locked session pauses at once and --count-away counts it. Each step is
# checked in data.tlg, and the paused screen against the one a Pause press leaves.
# $2 is the boot-clock shim (boot_clock.cpp).
set -u
APP="$1"
SHIM="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
. "$HERE/xsession.sh"
MOCK() { /usr/bin/python3 "$HERE/session_mock.py" "$@"; }
work=$(mktemp -d)
cd "$work" || exit 1
data_file "$(record Alpha "10/20/2005 19 45" 0 0)" "$(record Beta "10/20/2005 19 45" 0 0)" >data.tlg

start_x
# Buses of the test's own: the session's, and one that stands in for the system's.
session=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no session bus"
system=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no system bus"
DBUS_SESSION_BUS_ADDRESS=$(echo "$session" | sed -n 1p)
DBUS_SYSTEM_BUS_ADDRESS=$(echo "$system" | sed -n 1p)
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
BUS_PIDS="$(echo "$session" | sed -n 2p) $(echo "$system" | sed -n 2p)"
/usr/bin/python3 -m dbusmock --template logind >/dev/null 2>&1 &
MOCK_PIDS=$!
/usr/bin/python3 -m dbusmock --template notification_daemon >/dev/null 2>&1 &
MOCK_PIDS="$MOCK_PIDS $!"
/usr/bin/python3 -m dbusmock org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver \
    org.freedesktop.ScreenSaver >/dev/null 2>&1 &
MOCK_PIDS="$MOCK_PIDS $!"
cleanup() {
    stop_x
    # shellcheck disable=SC2086 # lists of process ids
    kill $MOCK_PIDS $BUS_PIDS 2>/dev/null
    return 0
}
trap cleanup EXIT
for name in org.freedesktop.Notifications org.freedesktop.ScreenSaver; do
    wait_until 5 has_owner --session $name
done
wait_until 5 MOCK add-session c1 2>/dev/null
MOCK screensaver-setup || fail "the screen saver stand-in did not start"
export XDG_SESSION_ID=c1
export HORAVEL_TEST_SLEPT_FILE="$work/slept"
echo 0 >"$HORAVEL_TEST_SLEPT_FILE"

# A total of project $1 in data.tlg: field $2 (3 running, 4 paused), in ms.
total() { field_of "$1" "$2"; }
# Waits up to $3 seconds for `total Alpha $1` to satisfy the awk condition $2 (on v).
total_is() { awk -v v="$(total Alpha "$1")" "BEGIN { exit !($2) }"; }
wait_total() { wait_until "$3" total_is "$1" "$2" || fail "Alpha's field $1 is $(total Alpha "$1"), not $2, after $3 s"; }
# Runs `horavel $1` until it works (its button is offered once the indicator is in).
press_once() { "$APP" "$1" >"$work/out" 2>&1; }
press() { wait_until 10 press_once "$1" || fail "horavel $1: $(cat "$work/out")"; }
notices() { MOCK notices | wc -l; }
notices_at_least() { [ "$(notices)" -ge "$1" ]; }
wait_notices() { wait_until 10 notices_at_least "$1" || fail "$(notices) notices, not $1: $(MOCK notices)"; }
inhibited() { MOCK inhibitors | grep -q Horavel; }
delay_held() { MOCK inhibitors | grep -qx "sleep|Horavel|delay"; }

"$APP" --away-after 1 >"$work/out" 2>&1 || fail "--away-after 1: $(cat "$work/out")"
grep -q "paused after 1 minute" "$work/out" || fail "--away-after said: $(cat "$work/out")"
grep -qx "away-after=1" "$XDG_CONFIG_HOME/horavel/horavel.conf" || fail "the setting is not kept"
"$APP" --away-after 0 >/dev/null 2>&1
[ $? = 2 ] || fail "--away-after 0 was taken"

# Under the sanitizers their run-time comes first.
asan=$(ldd "$APP" | awk '/libasan/ {print $3}')
LD_PRELOAD="${asan:+$asan }$SHIM" "$APP" 2>"$work/log" &
APP_PID=$!
win=$(wait_window) || fail "no window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
wait_drawn
settle # the list reveals itself
"$APP" --count-away >"$work/out" 2>&1
[ $? = 11 ] || fail "--count-away with nothing away: $(cat "$work/out")"

# --- away: no input for the threshold ------------------------------------------------
xdotool mousemove --window "$win" 150 29 click 1 sleep 0.2 click 1 # Alpha opened
xdotool mousemove --window "$win" 500 250
press --resume
grep -q "'Alpha': running" "$work/out" || fail "--resume: $(cat "$work/out")"
left=$(date +%s%3N) # no input from here on
wait_total 4 "v >= 55000" 90
ran=$(total Alpha 3)
[ "$ran" -lt 5000 ] || fail "the running total kept $ran ms of the time away"
[ "$(notices)" = 0 ] || fail "told before the user is back: $(MOCK notices)"
settle "$BELOW_HEADER"
paused_screen=$SETTLED
grep -q "away detection is on, but" "$work/log" && fail "no source found: $(cat "$work/log")"

# Back: one notice, with its action.
xdotool mousemove --window "$win" 300 250
back=$(date +%s%3N)
wait_notices 1
notice=$(MOCK notices | head -n 1)
case "$notice" in
*"|Paused while you were away|'Alpha' was paused as of "*"You were away for 1 min: that time is in its paused total.|count,Count as work") ;;
*) fail "the notice: $notice" ;;
esac
# Nothing more is told for three seconds.
wait_until 3 notices_at_least 2 && fail "more than one notice: $(MOCK notices)"
[ "$(notices)" = 1 ] || fail "more than one notice: $(MOCK notices)"
away_paused=$(total Alpha 4)
MOCK invoke "${notice%%|*}" count
# Moved back: the running total holds the time away, and the project runs again.
wait_total 3 "v >= $((back - left - 2000))" 10
wait_total 4 "v < $((away_paused - 50000))" 10
press --pause
grep -q "'Alpha': paused" "$work/out" || fail "not running after Count as work: $(cat "$work/out")"
xdotool mousemove --window "$win" 500 250
settle "$BELOW_HEADER"
[ "$SETTLED" = "$paused_screen" ] || fail "the screen paused for time away differs from a Pause press"
MOCK closed | grep -qx "${notice%%|*}" || fail "the answered notice was not withdrawn"

# --- asleep ----------------------------------------------------------------------------
press --resume
wait_until 5 delay_held || fail "no delay inhibitor while timing: $(MOCK inhibitors)"
sleep 2 # Alpha runs for a while: the save before sleeping has time to add
before=$(total Alpha 3)
MOCK sleep true
wait_total 3 "v > $before" 3 # saved before sleeping
wait_until 3 not inhibited
inhibited && fail "the inhibitor is held after the save"
paused_before=$(total Alpha 4)
echo 7200000 >"$HORAVEL_TEST_SLEPT_FILE" # two hours asleep
MOCK sleep false
wait_total 4 "v >= $((paused_before + 7200000))" 10
xdotool mousemove --window "$win" 400 250
wait_notices 2
MOCK notices | sed -n 2p | grep -q "(2 h 00 min of it asleep)" || fail "the sleep's notice: $(MOCK notices | sed -n 2p)"
wait_until 3 inhibited

# --- locked ----------------------------------------------------------------------------
press --resume
sleep 2 # Alpha runs for a while before the lock
xdotool mousemove --window "$win" 410 250
MOCK lock c1 true
wait_total 4 "v >= $((paused_before + 7200000 + 1000))" 10
resume_refused() { "$APP" --resume >"$work/out" 2>&1; [ $? = 7 ] && grep -q "'Alpha': paused" "$work/out"; }
wait_until 10 resume_refused
grep -q "'Alpha': paused" "$work/out" || fail "not paused by the lock: $(cat "$work/out")"
sleep 2 # locked for a while: --count-away below counts those seconds
MOCK lock c1 false
xdotool mousemove --window "$win" 420 250
wait_notices 3
running=$(total Alpha 3)
"$APP" --count-away >"$work/out" 2>&1 || fail "--count-away: $(cat "$work/out")"
grep -q "'Alpha': 0:00:0[2-9] away counted as work, resumed" "$work/out" || fail "--count-away said: $(cat "$work/out")"
wait_total 3 "v >= $((running + 2000))" 5

# --- off: time asleep is not counted, but still saved before -----------------------------
"$APP" --away-after off >/dev/null || fail "--away-after off"
sleep 2 # Alpha runs on for a while, with its saves
# From a save made after the resume that counting ended with: a save made at the count
# itself may come a tick or two before the project runs again.
running=$(total Alpha 3)
wait_total 3 "v > $running" 6
paused_before=$(total Alpha 4)
before=$(total Alpha 3)
MOCK sleep true
wait_total 3 "v > $before" 3
echo 10800000 >"$HORAVEL_TEST_SLEPT_FILE"
MOCK sleep false
sleep 2 # a save the waking would make has been made by now
[ "$(total Alpha 4)" = "$paused_before" ] ||
    fail "with away detection off the sleep changed the paused total: $paused_before, then $(total Alpha 4); $(cat "$work/log")"
press --pause
grep -q "'Alpha': paused" "$work/out" || fail "with away detection off: $(cat "$work/out")"
[ "$(notices)" = 3 ] || fail "a notice with away detection off: $(MOCK notices)"
close_app "$win" || fail "the window did not close"
echo "PASS"
