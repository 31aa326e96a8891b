#!/bin/bash
# --pause, --resume, --stop (with --at) and --adjust against the real window under
# Xvfb, and --adjust without one: each command in each state (nothing running, the
# projects screen, a project stopped, running and paused), its exit status, what it
# prints, and data.tlg after it. A command's press leaves the window's picture as a
# click on the same button does. A folder whose lock another process holds without
# answering is refused in bounded time.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
cd "$work" || exit 1
D=785c3a5154c293db7fa53cf
B=758849810f03f37fb788bef
printf 'input=Alpha%s10/20/2005 19 45%s3723000%s60000%sBeta%s10/20/2005 19 45%s0%s0%sBeta%s10/20/2005 19 45%s5000%s0%sBroken%s10/20/2005 19 45%sx%s0' \
    "$D" "$D" "$D" "$B" "$D" "$D" "$D" "$B" "$D" "$D" "$D" "$B" "$D" "$D" "$D" >data.tlg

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
total() {
    tr -d '\n' <data.tlg | sed "s/^input=//; s/$B/\n/g" | awk -F "$D" -v n="$1" -v f="$2" '$1 == n { print $f; exit }'
}

# --- nothing runs here -------------------------------------------------------------
for cmd in --pause --resume --stop; do
    expect 4 $cmd
    said "no Horavel runs in this folder"
done
expect 0 --adjust Alpha +1h
said "'Alpha' (#1): running total 01:02:03 -> 02:02:03"
[ "$(total Alpha 3)" = 7323000 ] || fail "--adjust wrote $(total Alpha 3) for Alpha"
[ -f data.tlg.bak ] || fail "--adjust kept no backup"
grep -q "Alpha${D}10/20/2005 19 45${D}3723000" data.tlg.bak || fail "the backup is not the old file"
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

# --- the folder held by a process that does not answer -------------------------------
flock "$work" sleep 60 &
HOLDER=$!
sleep 0.5
started=$SECONDS
expect 5 --adjust Alpha +1m
said "does not answer"
[ $((SECONDS - started)) -lt 40 ] || fail "waited $((SECONDS - started)) s for a holder that never answers"
pkill -P "$HOLDER"
kill "$HOLDER" 2>/dev/null
wait "$HOLDER" 2>/dev/null
[ "$(total Alpha 3)" = 7323000 ] || fail "a refused --adjust changed Alpha"

# --- the window ---------------------------------------------------------------------
start_x
"$APP" &
APP_PID=$!
win=$(wait_window) || fail "no window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 4 # the list reveals itself
expect 6 --pause
said "no project is open"
expect 0 --adjust Alpha -1h
said "02:02:03 -> 01:02:03"
for _ in $(seq 1 50); do
    [ "$(total Alpha 3)" = 3723000 ] && break
    sleep 0.1
done
[ "$(total Alpha 3)" = 3723000 ] || fail "the window did not save the correction: $(total Alpha 3)"
sleep 3 # the list shows the store again


# Alpha opened; until the tracking screen shows, a command finds no project open.
xdotool mousemove --window "$win" 150 29 click 1 sleep 0.2 click 1
xdotool mousemove 2 2
for _ in $(seq 1 100); do
    "$APP" --pause >"$work/out" 2>"$work/err"
    [ $? = 7 ] && break
    sleep 0.1
done
said "Pause is not offered now; 'Alpha': stopped"
grab >/dev/null # its buttons are offered once it has come in

ms() { date +%s%3N; }
resumed=$(ms)
expect 0 --resume
said "'Alpha': running, running total 01:02:0[3-9], paused total 00:01:00"
expect 7 --resume
said "Start is not offered now; 'Alpha': running"
expect 8 --stop --at 1h
said "TIME must lie within the running stretch, between "
sleep 3
before_run=$(total Alpha 3)
before_paused=$(total Alpha 4)
asked=$(ms)
expect 0 --pause --at 2s
said "'Alpha': paused"
remote_paused=$(grab)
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
xdotool mousemove --window "$win" 204 129 click 1
xdotool mousemove 2 2
sleep 2
clicked_paused=$(grab)
[ "$remote_paused" = "$clicked_paused" ] || fail "--pause left another picture than a click on Pause"
stopped_at=$(total Alpha 3)
resumed=$(ms)
expect 0 --resume
sleep 2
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
[ "$after" -lt "$before" ] && [ "$after" -gt $((before - 3600000)) ] ||
    fail "the correction of the running project: $before ms before, $after ms after"

close_app "$win" || fail "the window did not close"
for name in Alpha Beta Broken; do
    grep -q "$name$D" data.tlg || fail "data.tlg lost $name"
done
stop_x
echo "remote control test passed"
