#!/bin/bash
# The real window from the keyboard alone: Ctrl+N opens New Task, typing fills its
# name, Alt+C creates it (data.tlg holds it) and Alt+A cancels another; Ctrl+E opens
# the Save As dialog of Export, whose file then holds the project.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
cd "$work" || exit 1
start_app # the empty list's screen settles and offers New Task

# The popup opens with the focus in its name field.
act "$BELOW_FIELD" Ctrl+N key ctrl+n
xdotool type --delay 20 "Keyed"
xdotool key alt+c
wait_file_has Keyed || fail "Alt+C did not create the project: $(cat data.tlg 2>/dev/null)"
settle # the list shows its row and offers the commands again

act "$BELOW_FIELD" Ctrl+N key ctrl+n
xdotool type --delay 20 "Dropped"
# Alt+A closes the popup; once the window has settled again, the project would have
# been saved had Alt+A made it.
act "$WHOLE" Alt+A key alt+a
grep -q Dropped data.tlg && fail "Alt+A created the project"
grep -q Keyed data.tlg || fail "Keyed is gone"

xdotool key ctrl+e
dialog=$(wait_dialog) || fail "Ctrl+E opened no Save As dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool type --delay 20 keys
xdotool key Return
wait_file_has Keyed keys.csv || fail "the export holds no project: $(ls)"
echo "created, cancelled and exported from the keyboard"
