#!/bin/bash
# The real window with 100 projects: a notch of the wheel (xdotool buttons 4 and 5)
# over the list or the scrollbar moves the list by three rows, as three presses of an
# arrow do, and back; beside them it moves nothing.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
cd "$work" || exit 1

projects=()
for i in $(seq 0 99); do projects+=("$(record "Project $i" "10/20/2005 19 45" $((i * 60000)) 0)"); done
data_file "${projects[@]}" >data.tlg

start_app # the list's reveal and the scrollbar's fade-in

# The list and the scrollbar, as shown once they have settled; the shot is kept in $1.
LIST=420x240+96+11
shot() {
    settle "$LIST" "${2:-}" "${3:-}"
    import -window "$win" -crop "$LIST" +repage "$1"
}
# The same, after an action that must move the list: $2 says what it was.
shot_moved() { shot "$1" "$before" "$2"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

xdotool mousemove --window "$win" 502 150
shot top.png
before=$(picture "$LIST")
xdotool click 5
shot_moved wheel_down.png "a notch down over the scrollbar"
same top.png wheel_down.png && fail "a notch down over the scrollbar moved nothing"
before=$(picture "$LIST")
xdotool click 4
shot_moved wheel_up.png "a notch up over the scrollbar"
same top.png wheel_up.png || fail "a notch up did not come back to the top"

# Three presses of the down arrow show what one notch showed; a fifth of a second
# apart, as a hand presses.
before=$(picture "$LIST")
xdotool mousemove --window "$win" 502 246 click 1 sleep 0.2 click 1 sleep 0.2 click 1
xdotool mousemove --window "$win" 502 150
shot_moved arrows.png "three presses of the down arrow"
same wheel_down.png arrows.png || fail "a notch is not three arrow presses"

# Over the rows it scrolls too (the pointer then leaves, once the list has begun to
# move, taking the row's highlight with it); beside the list nothing moves.
xdotool mousemove --window "$win" 300 120
settle "$LIST" # the row under the pointer lit
before=$(picture "$LIST")
xdotool click 4
wait_changed "$LIST" "$before" "a notch up over the rows"
xdotool mousemove --window "$win" 502 150
shot list_up.png
same top.png list_up.png || fail "a notch up over the rows did not scroll to the top"
xdotool mousemove --window "$win" 40 250
shot before.png
xdotool click 5
# Nothing may move: the list is watched for two seconds of stillness.
SETTLE_MS=2000 shot after.png
same before.png after.png || fail "the wheel beside the list moved it"

close_app "$win" || fail "did not close"
echo "wheel test passed"
