#!/bin/bash
# The real window from the keyboard alone: Ctrl+N opens New Task, typing fills its
# name, Alt+C creates it (data.tlg holds it) and Alt+A cancels another; Ctrl+E opens
# the Save As dialog of Export, whose file then holds the project.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
work=$(mktemp -d)
cd "$work" || exit 1
"$APP" &
APP_PID=$!
win=$(wait_window) || fail "no window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 1.5 # the empty list's screen settles and offers New Task

wait_file_has() {
    for _ in $(seq 1 60); do
        grep -q "$1" "$2" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

xdotool key ctrl+n
sleep 1.2 # the popup opens with the focus in its name field
xdotool type --delay 20 "Keyed"
xdotool key alt+c
wait_file_has Keyed data.tlg || fail "Alt+C did not create the project: $(cat data.tlg 2>/dev/null)"
sleep 1.5 # the list shows its row and offers the commands again

xdotool key ctrl+n
sleep 1.2
xdotool type --delay 20 "Dropped"
xdotool key alt+a
sleep 2
grep -q Dropped data.tlg && fail "Alt+A created the project"
grep -q Keyed data.tlg || fail "Keyed is gone"

xdotool key ctrl+e
dialog=
for _ in $(seq 1 50); do
    dialog=$(xdotool search --onlyvisible --name '^Export$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || fail "Ctrl+E opened no Save As dialog"
sleep 0.5
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool type --delay 20 keys
xdotool key Return
wait_file_has Keyed keys.csv || fail "the export holds no project: $(ls)"
echo "created, cancelled and exported from the keyboard"
