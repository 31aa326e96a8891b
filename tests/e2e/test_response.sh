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
work=$(mktemp -d)
cd "$work" || exit 1

data_file "$(record "Project 0" "10/20/2005 19 45" 3723000 60000)" "$(record "Project 1" "10/20/2005 19 45" 0 0)" >data.tlg
start_app # the list reveals itself and the command buttons fade in
eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print "WX=" $4} /Absolute upper-left Y/ {print "WY=" $4}')"
[[ -n ${WX:-} && -n ${WY:-} ]] || fail "no window position"

# Leaves the pointer off the window until nothing has changed in the area $1 (the whole
# window without) for two seconds, so that the process rests.
rest() {
    xdotool mousemove 2 2
    SETTLE_MS=2000 settle "${1:-}"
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
act "$BELOW_HEADER" "a double press on Project 0" mousemove --window "$win" 150 29 click 1 sleep 0.2 click 1
act "$BELOW_HEADER" "a press on Start" mousemove --window "$win" 75 129 click 1
# The header counts the totals every second: only what lies below it rests.
rest "$BELOW_HEADER"
check "press Pause while running" "$(probe pause 145 75 118 110 mousemove --window "$win" 204 129 click 1)" 2

# The press did what a press does: the pause saved the project with time counted.
wait_file_lacks "Project 0${DIV}10/20/2005 19 45${DIV}3723000${DIV}" ||
    fail "Project 0 was not timed, or the pause did not save it"
grep -q "Project 0" data.tlg || fail "data.tlg lost the project"
close_app "$win" || fail "did not close"
echo "response test passed"
