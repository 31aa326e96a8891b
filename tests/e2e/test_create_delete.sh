#!/bin/bash
# A scripted user in the real app: creates three projects through the popup, selects
# one, deletes it, and quits; data.tlg then holds exactly the two others.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
work=$(mktemp -d)
cd "$work" || exit 1
"$APP" &
APP_PID=$!
win=$(wait_window) || fail "no window"
sleep 1.5

click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
wait_file_has() {
    for _ in $(seq 1 60); do
        grep -q "$1" data.tlg 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

for name in Alpha Beta Gamma; do
    click 40 40 # New Task
    sleep 1.2
    xdotool type --delay 20 "$name"
    click 164 189 # CREATE
    wait_file_has "$name" || fail "$name was not saved"
    sleep 1.5 # the list reveals its rows again
done

click 150 41 # the second row: Beta
sleep 0.8
click 40 150 # Delete
sleep 1.2
click 164 189 # YES
for _ in $(seq 1 60); do
    grep -q Beta data.tlg || break
    sleep 0.1
done
sleep 0.5

close_app "$win"

content=$(cat data.tlg)
echo "$content" | grep -q Alpha || fail "Alpha missing: $content"
echo "$content" | grep -q Gamma || fail "Gamma missing: $content"
echo "$content" | grep -q Beta && fail "Beta still there: $content"
records=$(echo "$content" | grep -o 758849810f03f37fb788bef | wc -l)
[ "$records" -eq 1 ] || fail "expected two records: $content"
case "$content" in input=Alpha*) ;; *) fail "unexpected start: $content" ;; esac
echo "create and delete test passed"
