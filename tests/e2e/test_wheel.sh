#!/bin/bash
# The real window with 100 projects: a notch of the wheel (xdotool buttons 4 and 5)
# over the list or the scrollbar moves the list by three rows, as three presses of an
# arrow do, and back; beside them it moves nothing.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
work=$(mktemp -d)
cd "$work" || exit 1

D=785c3a5154c293db7fa53cf
B=758849810f03f37fb788bef
{
    printf 'input='
    for i in $(seq 0 99); do
        [ "$i" -gt 0 ] && printf '%s' "$B"
        printf 'Project %s%s10/20/2005 19 45%s%s%s%s' "$i" "$D" "$D" "$((i * 60000))" "$D" 0
    done
} >data.tlg

"$APP" &
APP_PID=$!
win=$(wait_window) || fail "no window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 4 # the list's reveal and the scrollbar's fade-in

# The list and the scrollbar, as shown; the easing settles within two seconds.
shot() {
    sleep 2
    import -window "$win" -crop 420x240+96+11 +repage "$1"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

xdotool mousemove --window "$win" 502 150
shot top.png
xdotool click 5
shot wheel_down.png
same top.png wheel_down.png && fail "a notch down over the scrollbar moved nothing"
xdotool click 4
shot wheel_up.png
same top.png wheel_up.png || fail "a notch up did not come back to the top"

# Three presses of the down arrow show what one notch showed.
xdotool mousemove --window "$win" 502 246 click 1 sleep 0.2 click 1 sleep 0.2 click 1
xdotool mousemove --window "$win" 502 150
shot arrows.png
same wheel_down.png arrows.png || fail "a notch is not three arrow presses"

# Over the rows it scrolls too (the pointer then leaves, taking the row's highlight
# with it); beside the list nothing moves.
xdotool mousemove --window "$win" 300 120 click 4
sleep 0.2
xdotool mousemove --window "$win" 502 150
shot list_up.png
same top.png list_up.png || fail "a notch up over the rows did not scroll to the top"
xdotool mousemove --window "$win" 40 250
shot before.png
xdotool click 5
shot after.png
same before.png after.png || fail "the wheel beside the list moved it"

close_app "$win" || fail "did not close"
echo "wheel test passed"
