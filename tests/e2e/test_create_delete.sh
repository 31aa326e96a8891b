#!/bin/bash
# A scripted user in the real app: creates three projects through the popup, selects
# one, deletes it, and quits; data.tlg then holds exactly the two others.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
cd "$work" || exit 1
start_app

for name in Alpha Beta Gamma; do
    create_project "$win" "$name"
    wait_file_has "$name" || fail "$name was not saved"
    settle # the list reveals its rows again and offers New Task
done

act "$WHOLE" "a press on Beta" mousemove --window "$win" 150 41 click 1 # the second row
act "$WHOLE" "a press on Delete" mousemove --window "$win" 40 150 click 1
xdotool mousemove --window "$win" 164 189 click 1 # YES
wait_file_lacks Beta || fail "YES did not delete Beta: $(cat data.tlg)"

close_app "$win" || fail "did not close"

content=$(cat data.tlg)
echo "$content" | grep -q Alpha || fail "Alpha missing: $content"
echo "$content" | grep -q Gamma || fail "Gamma missing: $content"
echo "$content" | grep -q Beta && fail "Beta still there: $content"
records=$(echo "$content" | grep -o "$BLK" | wc -l)
[ "$records" -eq 1 ] || fail "expected two records: $content"
case "$content" in input=Alpha*) ;; *) fail "unexpected start: $content" ;; esac
echo "create and delete test passed"
