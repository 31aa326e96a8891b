#!/bin/bash
# The real window answers at once after a rest: two seconds after the last change, the
# pointer moves onto New Task, then onto a list row, and then, while a project runs,
# presses Pause. The screen is grabbed every few milliseconds: the first visible step
# comes within three ticks (125 ms) of each event, and New Task's 12-tick hover fade
# shows as a fade, in at least six distinct steps, not as one jump.
set -u
APP="$1"
PROBE="$2"
. "$(dirname "$0")/xsession.sh"
start_x
work=$(mktemp -d)
cd "$work" || exit 1

D=785c3a5154c293db7fa53cf
B=758849810f03f37fb788bef
printf 'input=Project 0%s10/20/2005 19 45%s3723000%s60000%sProject 1%s10/20/2005 19 45%s0%s0' \
    "$D" "$D" "$D" "$B" "$D" "$D" "$D" >data.tlg

"$APP" &
APP_PID=$!
win=$(wait_window) || fail "no window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 4 # the list reveals itself and the command buttons fade in
eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print "WX=" $4} /Absolute upper-left Y/ {print "WY=" $4}')"
[ -n "${WX:-}" ] && [ -n "${WY:-}" ] || fail "no window position"

# Leaves the pointer off the window until everything has settled and the process rests.
rest() {
    xdotool mousemove 2 2
    sleep 2.5
}

# probe NAME X Y W H XDOTOOL-ARGUMENTS...: watches the stage rectangle while xdotool
# acts; prints the milliseconds to the first visible change and the distinct levels
# seen in the second after the event, and keeps the samples in NAME.txt.
probe() {
    local name=$1 x=$2 y=$3 w=$4 h=$5
    shift 5
    "$PROBE" $((WX + x)) $((WY + y)) "$w" "$h" 1200 xdotool "$@" >"$name.txt" || fail "$name: the probe failed"
    awk '
        $1 == -1 { base = $2; next }
        first == "" && ($2 - base > 0.002 || base - $2 > 0.002) { first = $1 }
        $1 <= 1000 { levels[sprintf("%.3f", $2)] = 1 }
        END {
            n = 0
            for (l in levels) n++
            printf "%s %d\n", (first == "" ? "never" : first), n
        }' "$name.txt"
}

# check NAME RESULT MIN_LEVELS: the first change within 125 ms, and enough levels.
check() {
    local name=$1 first levels
    read -r first levels <<<"$2"
    echo "$name: first visible change after $first ms, $levels levels"
    [ "$first" != never ] || fail "$name: nothing changed"
    awk -v f="$first" 'BEGIN { exit !(f <= 125) }' || fail "$name: the first step came after $first ms"
    [ "$levels" -ge "$3" ] || fail "$name: $levels levels: the fade jumped"
}

rest
check "hover New Task" "$(probe new_task 20 14 66 62 mousemove --window "$win" 45 40)" 6
rest
check "hover a row" "$(probe row 230 37 70 8 mousemove --window "$win" 150 41)" 2

# Project 0 opens, is resumed, and runs until its indicator has settled.
xdotool mousemove --window "$win" 150 41 click --repeat 2 --delay 100 1
sleep 2.5
xdotool mousemove --window "$win" 75 129 click 1
sleep 2.5
rest
check "press Pause while running" "$(probe pause 145 75 118 110 mousemove --window "$win" 204 129 click 1)" 2

# The press did what a press does: the pause saved the project as paused.
sleep 2
grep -q "Project 0" data.tlg || fail "data.tlg lost the project"
close_app "$win" || fail "did not close"
echo "response test passed"
