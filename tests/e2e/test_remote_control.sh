#!/bin/bash
# --pause, --resume, --stop (with --at) and --adjust against the real window under
# Xvfb, and --adjust without one: each command in each state (nothing running, the
# projects screen, a project stopped, running and paused), its exit status, what it
# prints, and data.tlg after it. A command's press leaves the window's picture as a
# click on the same button does. A folder whose Horavel does not answer (stopped) is
# refused in bounded time.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
cd "$work" || exit 1
at="10/20/2005 19 45"
data_file "$(record Alpha "$at" 3723000 60000)" "$(record Beta "$at" 0 0)" "$(record Beta "$at" 5000 0)" \
    "$(record Broken "$at" x 0)" >data.tlg

# Runs the app with the arguments after $1 and checks its exit status is $1; its
# standard output and error are in $work/out and $work/err.
expect() {
    local want=$1
    shift
    "$APP" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = "$want" ] ||
        fail "horavel $*: status $status, not $want (out: $(cat "$work/out"), err: $(cat "$work/err"))"
}
said() { grep -q -- "$1" "$work/out" "$work/err" || fail "expected '$1' in: $(cat "$work/out" "$work/err")"; }
# A total of project $1 in data.tlg: field $2 (3 running, 4 paused), in ms.
total() { field_of "$1" "$2"; }

# --- nothing runs here -------------------------------------------------------------
for cmd in --pause --resume --stop; do
    expect 4 $cmd
    said "no Horavel runs in this folder"
done
expect 0 --adjust Alpha +1h
said "'Alpha' (#1): running total 01:02:03 -> 02:02:03"
[ "$(total Alpha 3)" = 7323000 ] || fail "--adjust wrote $(total Alpha 3) for Alpha"
[ -f data.tlg.bak ] || fail "--adjust kept no backup"
grep -q "Alpha${DIV}10/20/2005 19 45${DIV}3723000" data.tlg.bak || fail "the backup is not the old file"
expect 9 --adjust Beta +1m
said "give one of #2, #3"
expect 10 --adjust '#3' -1m
said "cannot go below zero"
expect 10 --adjust Broken +1m
said "damaged (NaN)"
expect 9 --adjust '#9' +1m
expect 0 --adjust '#3' +1:00:00 --paused
"$APP" --report >"$work/out"
grep -q "^3  Beta  .*00:00:05  01:00:00$" "$work/out" || fail "--report after #3 --paused: $(cat "$work/out")"
expect 2 --adjust Alpha 1.5h
expect 2 --stop --at 25:00

# --- the folder's Horavel stopped: it holds the folder but does not answer ----------
start_app
kill -STOP "$APP_PID"
started=$SECONDS
expect 5 --adjust Alpha +1m
said "does not answer"
[ $((SECONDS - started)) -lt 40 ] || fail "waited $((SECONDS - started)) s for a holder that never answers"
# The request it never read goes with it.
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null
APP_PID=
[ "$(total Alpha 3)" = 7323000 ] || fail "a refused --adjust changed Alpha"

# --- the window ---------------------------------------------------------------------
start_app # the list reveals itself
expect 6 --pause
said "no project is open"
expect 0 --adjust Alpha -1h
said "02:02:03 -> 01:02:03"
corrected() { [ "$(total Alpha 3)" = 3723000 ]; }
wait_until 5 corrected || fail "the window did not save the correction: $(total Alpha 3)"
settle # the list shows the store again

# Alpha opened; until the tracking screen shows, a command finds no project open.
xdotool mousemove --window "$win" 150 29 click 1 sleep 0.2 click 1
xdotool mousemove 2 2
pause_refused() { "$APP" --pause >"$work/out" 2>"$work/err"; [ $? = 7 ]; }
wait_until 10 pause_refused
said "Pause is not offered now; 'Alpha': stopped"
settle "$BELOW_HEADER" # its buttons are offered once it has come in

ms() { date +%s%3N; }
resumed=$(ms)
expect 0 --resume
said "'Alpha': running, running total 01:02:0[3-9], paused total 00:01:00"
expect 7 --resume
said "Start is not offered now; 'Alpha': running"
expect 8 --stop --at 1h
said "TIME must lie within the running stretch, between "
sleep 3 # a running stretch longer than the two seconds --at takes back
before_run=$(total Alpha 3)
before_paused=$(total Alpha 4)
asked=$(ms)
expect 0 --pause --at 2s
said "'Alpha': paused"
settle "$BELOW_HEADER"
remote_paused=$SETTLED
run=$(($(total Alpha 3) - before_run))
paused=$(($(total Alpha 4) - before_paused))
[ "$paused" -ge 2000 ] || fail "--pause --at 2s put $paused ms in the paused total"
# Counted from the resume to two seconds before the command, at most.
[ "$run" -le $((asked - resumed - 1000)) ] ||
    fail "--pause --at 2s counted $run ms of running time in $((asked - resumed)) ms"
expect 7 --pause --at 1s
said "Pause is not offered now; 'Alpha': paused"
expect 8 --stop --at 1s
said "no running time to end earlier; 'Alpha': paused"
expect 0 --resume
said "'Alpha': running"
# The same pause by a click leaves the same picture.
before=$(picture "$BELOW_HEADER")
xdotool mousemove --window "$win" 204 129 click 1
xdotool mousemove 2 2
settle "$BELOW_HEADER" "$before" "a press on Pause"
clicked_paused=$SETTLED
[ "$remote_paused" = "$clicked_paused" ] || fail "--pause left another picture than a click on Pause"
stopped_at=$(total Alpha 3)
resumed=$(ms)
expect 0 --resume
sleep 2 # a running stretch longer than the second --at takes back
asked=$(ms)
expect 0 --stop --at 1s
said "'Alpha': stopped"
ran=$(($(total Alpha 3) - stopped_at))
[ "$ran" -le $((asked - resumed)) ] || fail "--stop --at 1s counted $ran ms in $((asked - resumed)) ms"
expect 7 --stop
said "Stop is not offered now; 'Alpha': stopped"
expect 0 --adjust Alpha -30s --paused
said "paused total"
# A running project is corrected through the screen: it counts on from the correction.
expect 0 --resume
before=$(total Alpha 3)
expect 0 --adjust '#1' -1h
expect 0 --stop
after=$(total Alpha 3)
[[ $after -lt $before && $after -gt $((before - 3600000)) ]] ||
    fail "the correction of the running project: $before ms before, $after ms after"

close_app "$win" || fail "the window did not close"
for name in Alpha Beta Broken; do
    grep -q "$name$DIV" data.tlg || fail "data.tlg lost $name"
done
stop_x
echo "remote control test passed"
