#!/bin/bash
# The real window answers at once after a rest: two seconds after the last change, the
# pointer moves onto New Task, then onto a list row, and then, while a project runs,
# presses Pause. The screen is grabbed every few milliseconds: the first visible step
# comes within three ticks (125 ms) of each event, what it starts goes on changing at
# tick pace, and New Task's 12-tick hover fade shows as a fade, in at least six
# distinct levels, not as one jump.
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
# acts; prints the milliseconds to the first visible change, the distinct levels seen in
# the second after the event, and the longest run of changes that each came within
# three ticks of the one before (a fade stepped at tick pace makes a long run; one held
# back and shown in batches, none). Keeps the samples in NAME.txt.
probe() {
    local name=$1 x=$2 y=$3 w=$4 h=$5
    shift 5
    "$PROBE" $((WX + x)) $((WY + y)) "$w" "$h" 1200 xdotool "$@" >"$name.txt" || fail "$name: the probe failed"
    awk '
        function differs(a, b) { return a - b > 0.002 || b - a > 0.002 }
        $1 == -1 { base = $2; last = $2; next }
        first == "" && differs($2, base) { first = $1 }
        differs($2, last) {
            run = (changed != "" && $1 - changed <= 125) ? run + 1 : 1
            if (run > steps) steps = run
            changed = $1
        }
        { last = $2 }
        $1 <= 1000 { levels[sprintf("%.3f", $2)] = 1 }
        END {
            n = 0
            for (l in levels) n++
            printf "%s %d %d\n", (first == "" ? "never" : first), n, steps
        }' "$name.txt"
}

# check NAME RESULT MIN_LEVELS: the first change within 125 ms, a run of at least six
# changes at tick pace, and enough levels.
check() {
    local name=$1 first levels steps
    read -r first levels steps <<<"$2"
    echo "$name: first visible change after $first ms, $steps changes in a row at tick pace, $levels levels"
    [ "$first" != never ] || fail "$name: nothing changed"
    awk -v f="$first" 'BEGIN { exit !(f <= 125) }' || fail "$name: the first step came after $first ms"
    [ "$steps" -ge 6 ] || fail "$name: at most $steps changes in a row at tick pace: the fade came in batches"
    [ "$levels" -ge "$3" ] || fail "$name: $levels levels: the fade jumped"
}

rest
check "hover New Task" "$(probe new_task 20 14 66 62 mousemove --window "$win" 45 40)" 6
rest
check "hover a row" "$(probe row 230 25 70 8 mousemove --window "$win" 150 29)" 2

# Project 0 opens, is resumed, and runs until its indicator has settled.
xdotool mousemove --window "$win" 150 29 click 1 sleep 0.2 click 1
sleep 2.5
xdotool mousemove --window "$win" 75 129 click 1
sleep 2.5
rest
check "press Pause while running" "$(probe pause 145 75 118 110 mousemove --window "$win" 204 129 click 1)" 2

# The press did what a press does: the pause saved the project with time counted.
sleep 2
grep -q "Project 0${D}10/20/2005 19 45${D}3723000${D}" data.tlg &&
    fail "Project 0 was not timed, or the pause did not save it"
grep -q "Project 0" data.tlg || fail "data.tlg lost the project"
close_app "$win" || fail "did not close"
echo "response test passed"
