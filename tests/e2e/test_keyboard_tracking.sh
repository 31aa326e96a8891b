#!/bin/bash
# A project's whole life from the keyboard alone, with no pointer at all: Ctrl+N, its
# name and Alt+C create it; Tab and Space select it in the list and Ctrl+O opens it;
# on the tracking screen Tab and Space start, pause, resume and stop it and go back;
# Delete, Tab and Space on YES remove it. data.tlg and `--report` are read after
# every step.
#
# Nothing here waits a fixed time for the app. Before each key the window's picture
# must have settled (unchanged for a while, xsession.sh's settle): screens and the
# tracking screen's status indicator animate, and buttons stay deaf until that is over. Before each Space the
# focus ring must sit on the object meant, found in a grab of the window; so the test
# does not depend on where the focus was left by the previous step.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
cd "$work" || exit 1
start_app # stop_x ends it
size=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$size" = 519x263 ] || fail "the window is $size, the places below are for 519x263"

# The window's picture in an area (xsession.sh's WHOLE, BELOW_HEADER, BELOW_FIELD).
shot() { picture "$1"; }

# The bounding box (WxH+X+Y) of the focus ring's colour in the window; 0x0+... without.
ring() {
    import -window "$win" png:- 2>/dev/null |
        convert - -fill black +opaque '#3A6EA5' -format '%@' info: 2>/dev/null
}

# Whether the middle of the ring box $1 lies in the window area X0 Y0 X1 Y1.
ring_within() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    [ "${w:-0}" -gt 0 ] || return 1
    local mx=$((x + w / 2)) my=$((y + h / 2))
    [ "$mx" -ge "$2" ] && [ "$mx" -le "$4" ] && [ "$my" -ge "$3" ] && [ "$my" -le "$5" ]
}

# Presses Tab until the ring's middle lies in the area $2..$5 named $1, at most six
# times; after each Tab it waits for the ring to move. A screen here has at most four
# stops, so six Tabs pass every one of them.
tab_to() {
    local name=$1 before now
    shift
    now=$(ring)
    for _ in 1 2 3 4 5 6; do
        before=$now
        xdotool key Tab
        for _ in $(seq 1 100); do
            now=$(ring)
            [ "$now" != "$before" ] && break
            ring_within "$now" "$@" && break
            sleep 0.1
        done
        ring_within "$now" "$@" && return 0
    done
    fail "Tab never put the focus ring on $name (last ring: $now; shot: $(keep_shot))"
}

# The running and paused totals of Keyed in seconds, from the last save.
totals() {
    "$APP" --report "$work" 2>/dev/null | awk '$2 == "Keyed" {
        n = split($(NF - 1), r, ":"); m = split($NF, p, ":")
        if (n == 3 && m == 3) print r[1] * 3600 + r[2] * 60 + r[3], p[1] * 3600 + p[2] * 60 + p[3]
    }'
}

# Waits (up to a minute) until the totals "running paused" satisfy the awk condition $1,
# in which r and p are the two totals; leaves them in TOTALS.
wait_totals() {
    local t end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ]; do
        t=$(totals)
        if [ -n "$t" ] && awk -v r="${t% *}" -v p="${t#* }" "BEGIN { exit !($1) }"; then
            TOTALS=$t
            return 0
        fi
        sleep 0.1
    done
    fail "the totals never met $1: $(totals) ($("$APP" --report "$work" 2>&1))"
}

file_sum() { md5sum data.tlg 2>/dev/null | cut -d' ' -f1; }

wait_file_changes_from() {
    local end=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$end" ]; do
        [ "$(file_sum)" != "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Where the focus ring's middle must lie, as X0 Y0 X1 Y1 in the window.
LIST_ROW=(96 18 506 40)
START=(10 70 139 195)
PAUSE=(140 70 268 195)
STOP=(269 70 380 195)
BACK=(381 70 510 195)
YES=(100 170 230 205)

# --- create ---------------------------------------------------------------------------
before=$(shot "$BELOW_FIELD")
xdotool key ctrl+n
# The name field's caret blinks: only the popup's lower part can settle.
settle "$BELOW_FIELD" "$before" Ctrl+N
xdotool type --delay 20 "Keyed"
xdotool key alt+c
wait_file_has Keyed data.tlg 30 || fail "Alt+C did not create Keyed: $(cat data.tlg 2>/dev/null)"
[ "$(totals)" = "0 0" ] || fail "a new project has time: $(totals)"
settle "$WHOLE" "" Alt+C
echo "created Keyed with Ctrl+N and Alt+C"

# --- open -----------------------------------------------------------------------------
tab_to "the list's row" "${LIST_ROW[@]}"
before=$(shot "$WHOLE")
xdotool key space
# The row lights up and Continue and Delete come in.
settle "$WHOLE" "$before" "Space on the row"
before=$(shot "$BELOW_HEADER")
xdotool key ctrl+o
settle "$BELOW_HEADER" "$before" Ctrl+O
echo "selected Keyed with Tab and Space, opened it with Ctrl+O"

# --- start ----------------------------------------------------------------------------
tab_to Start "${START[@]}"
before=$(shot "$BELOW_HEADER")
xdotool key space
started=$(date +%s)
settle "$BELOW_HEADER" "$before" "Space on Start"
# The running total is saved every few seconds while it counts.
wait_totals "r > 0 && p == 0"
# It runs for three seconds at least, so that the totals below have time in them.
while [ $(($(date +%s) - started)) -lt 3 ]; do sleep 0.2; done
echo "started with Tab and Space"

# --- pause ----------------------------------------------------------------------------
tab_to Pause "${PAUSE[@]}"
sum=$(file_sum)
before=$(shot "$BELOW_HEADER")
xdotool key space
wait_file_changes_from "$sum" || fail "Pause saved nothing"
settle "$BELOW_HEADER" "$before" "Space on Pause"
# While paused, the saves every few seconds count the paused total up and leave the
# running one where it stopped.
wait_totals "r > 0 && p > 0"
read -r run1 pause1 <<<"$TOTALS"
wait_totals "p > $pause1"
read -r run2 pause2 <<<"$TOTALS"
[ "$run2" -eq "$run1" ] || fail "the running total went on while paused: $run1 then $run2"
echo "paused with Tab and Space: running ${run1}s, paused ${pause2}s and counting"

# --- resume ---------------------------------------------------------------------------
tab_to Resume "${START[@]}"
before=$(shot "$BELOW_HEADER")
xdotool key space
settle "$BELOW_HEADER" "$before" "Space on Resume"
# Running again: the next save has more running time; the paused total, which took
# the rest of the pause, must then hold (checked once stopped).
wait_totals "r > $run2"
read -r run3 pause3 <<<"$TOTALS"
[ "$pause3" -ge "$pause2" ] || fail "the paused total went back: $pause2 then $pause3"
echo "resumed with Tab and Space: running ${run3}s and counting, paused ${pause3}s"

# --- stop -----------------------------------------------------------------------------
tab_to Stop "${STOP[@]}"
sum=$(file_sum)
before=$(shot "$BELOW_HEADER")
xdotool key space
wait_file_changes_from "$sum" || fail "Stop saved nothing"
settle "$BELOW_HEADER" "$before" "Space on Stop"
# Stopped, nothing counts, so nothing is saved again: the totals hold still for well
# over the four seconds between two saves of a counting project.
stopped=$(totals)
since=$SECONDS
end=$((SECONDS + 60))
while [ $((SECONDS - since)) -lt 7 ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the totals never stood still after Stop: $(totals)"
    sleep 0.2
    now=$(totals)
    if [ "$now" != "$stopped" ]; then
        stopped=$now
        since=$SECONDS
    fi
done
read -r run5 pause5 <<<"$stopped"
if [ "$run5" -lt "$run3" ] || [ "$pause5" -ne "$pause3" ]; then
    fail "Stop saved $stopped after $run3 $pause3 while running"
fi
echo "stopped with Tab and Space: running ${run5}s, paused ${pause5}s"

# --- back -----------------------------------------------------------------------------
tab_to Back "${BACK[@]}"
before=$(shot "$WHOLE")
xdotool key space
settle "$WHOLE" "$before" "Space on Back"
# Only the projects screen has the list to Tab to.
tab_to "the list's row" "${LIST_ROW[@]}"
[ "$(totals)" = "$stopped" ] || fail "the totals moved after Stop: $stopped then $(totals)"
echo "back on the projects screen with Tab and Space"

# --- delete ---------------------------------------------------------------------------
before=$(shot "$WHOLE")
xdotool key space
settle "$WHOLE" "$before" "Space on the row"
before=$(shot "$WHOLE")
xdotool key Delete
settle "$WHOLE" "$before" Delete
grep -q Keyed data.tlg || fail "Delete removed Keyed before YES"
tab_to YES "${YES[@]}"
xdotool key space
wait_file_lacks Keyed data.tlg 30 || fail "YES left Keyed in data.tlg: $(cat data.tlg)"
[ -z "$(totals)" ] || fail "--report still lists Keyed"
echo "deleted Keyed with Delete, Tab and Space on YES"

close_app "$win" 2>/dev/null || fail "the app did not end on Alt+F4"
grep -q Keyed data.tlg && fail "Keyed came back on the way out: $(cat data.tlg)"
echo "keyboard-only tracking test passed"
