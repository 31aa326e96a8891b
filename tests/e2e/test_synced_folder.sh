#!/bin/bash
# Horavel in a synced folder: while it runs, data.tlg is replaced underneath (written
# beside and renamed over it, as sync tools do) by another machine's version. A case
# each: nothing waiting on the projects screen (the list takes the new projects and
# nothing is written), a creation and a deletion made after the change, timing across
# it, the timed project deleted on the other side, a damaged replacement (never taken;
# kept as a conflict copy once a save must replace it, with one notice), and a
# replacement just before the window closes. No project, name or counted millisecond of
# either side may be lost.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
notes=$(mktemp)
start_notifications "$notes"
trap 'stop_notifications; stop_x' EXIT

D=785c3a5154c293db7fa53cf
B=758849810f03f37fb788bef
project() { printf '%s%s%s%s%s%s%s' "$1" "$D" "$2" "$D" "$3" "$D" "${4:-0}"; }
datafile() {
    local out="input=" sep=""
    for p in "$@"; do
        out+="$sep$p"
        sep=$B
    done
    printf '%s' "$out"
}
ALPHA=$(project Alpha "12/17/2026 09 00" 1000)
BETA=$(project Beta "12/17/2026 09 30" 500)
FAR=$(project FromOtherMachine "12/17/2026 08 00" 7200000 60000)

# What a sync tool does.
replace() {
    printf '%s' "$1" >.sync.tmp
    mv -f .sync.tmp data.tlg
}
# The running total of project $1 in data.tlg; "none" when it is not there.
runtime_of() {
    python3 - "$1" "$D" "$B" <<'PY'
import sys
name, d, b = sys.argv[1:4]
text = open("data.tlg", encoding="cp1252").read()[len("input="):]
for record in text.split(b):
    fields = record.split(d)
    if fields[0] == name:
        print(fields[2])
        break
else:
    print("none")
PY
}
has() { [ "$(runtime_of "$1")" != none ]; }
wait_for() { # a condition, for up to $1 seconds
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq 1 "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
start_in() { # a new folder holding data.tlg $1; Horavel started there
    work=$(mktemp -d)
    cd "$work" || exit 1
    printf '%s' "$1" >data.tlg
    "$APP" 2>app.log &
    APP_PID=$!
    win=$(wait_window) || fail "$CASE: no window: $(cat app.log)"
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    sleep 2.5 # the list reveals itself
}
close() {
    local pid=$APP_PID
    close_app "$win" || fail "$CASE: did not close"
    wait "$pid" || fail "$CASE: ended with status $?: $(cat app.log)"
}
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
open_first_and_start() {
    click 150 29
    sleep 0.2
    click 150 29
    sleep 2.5   # the tracking screen comes in
    click 75 130 # Start
}
# The store as the window holds it, through Export: the CSV file $1.
export_to() {
    xdotool key ctrl+e
    local dialog=
    for _ in $(seq 1 50); do
        dialog=$(xdotool search --onlyvisible --name '^Export$' 2>/dev/null | head -n 1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "$CASE: Ctrl+E opened no Save As dialog"
    sleep 0.5
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_for 5 test -s "$1.csv" || fail "$CASE: nothing exported"
}
create() {
    xdotool type --delay 20 "$1"
    xdotool key alt+c
}

CASE="nothing waiting: the new file is taken, and nothing written"
start_in "$(datafile "$ALPHA")"
replace "$(datafile "$ALPHA" "$FAR")"
inode=$(stat -c %i data.tlg)
sleep 2
export_to shown
grep -q FromOtherMachine shown.csv || fail "$CASE: the list does not hold the new project: $(cat shown.csv)"
grep -q Alpha shown.csv || fail "$CASE: Alpha is gone: $(cat shown.csv)"
[ "$(stat -c %i data.tlg)" = "$inode" ] || fail "$CASE: data.tlg was written"
[ ! -e data.tlg.bak ] || fail "$CASE: a backup was made, so something was saved"
close

CASE="a creation after the change"
start_in "$(datafile "$ALPHA")"
xdotool key ctrl+n
sleep 1.2 # the popup is open: the screen is busy, the change waits
replace "$(datafile "$ALPHA" "$FAR")"
sleep 1
create Local
wait_for 5 has Local || fail "$CASE: Local was not saved: $(cat app.log)"
[ "$(runtime_of FromOtherMachine)" = 7200000 ] || fail "$CASE: the other machine's project or time is gone"
has Alpha || fail "$CASE: Alpha is gone"
sleep 2
export_to shown
grep -q FromOtherMachine shown.csv || fail "$CASE: the window does not show the other project"
close

CASE="a deletion after the change"
start_in "$(datafile "$ALPHA" "$BETA")"
click 150 41 # Beta
sleep 0.5
xdotool key Delete
sleep 1.2
replace "$(datafile "$ALPHA" "$BETA" "$FAR")"
sleep 1
click 164 189 # YES
wait_for 5 has FromOtherMachine || fail "$CASE: the other machine's project is not in data.tlg"
wait_for 5 eval '! has Beta' || fail "$CASE: Beta was not deleted"
has Alpha || fail "$CASE: Alpha is gone"
close

CASE="timing across the change"
start_in "$(datafile "$ALPHA" "$BETA")"
open_first_and_start
sleep 3
# The other machine counted two hours on Alpha meanwhile.
replace "$(datafile "$(project Alpha "12/17/2026 09 00" 7201000)" "$BETA" "$FAR")"
started=$SECONDS
wait_for 5 has FromOtherMachine || fail "$CASE: the change was not joined while timing"
sleep 2
close
counted=$(($(runtime_of Alpha) - 7201000))
[ "$counted" -ge 4000 ] && [ "$counted" -le $(((SECONDS - started + 8) * 1000)) ] ||
    fail "$CASE: Alpha holds $(runtime_of Alpha), that is $counted ms beyond the other side's total"
[ "$(runtime_of Beta)" = 500 ] || fail "$CASE: Beta changed"

CASE="the timed project deleted on the other side"
start_in "$(datafile "$ALPHA" "$BETA")"
open_first_and_start
sleep 2
replace "$(datafile "$BETA" "$FAR")"
wait_for 5 has FromOtherMachine || fail "$CASE: the change was not joined"
has Alpha || fail "$CASE: the timed project did not come back"
close
[ "$(runtime_of Alpha)" -gt 2000 ] || fail "$CASE: Alpha lost its time: $(runtime_of Alpha)"
has Beta && has FromOtherMachine || fail "$CASE: a project is gone"

CASE="a damaged replacement"
before=$(wc -l <"$notes")
start_in "$(datafile "$ALPHA")"
damaged="$(datafile "$ALPHA")${B}Cut${D}12/17"
replace "$damaged"
sleep 2.5
[ "$(cat data.tlg)" = "$damaged" ] || fail "$CASE: the damaged file was replaced before any change"
ls data.tlg.conflict-* >/dev/null 2>&1 && fail "$CASE: kept aside before any save"
xdotool key ctrl+n
sleep 1.2
create After
wait_for 5 has After || fail "$CASE: the change was not saved: $(cat app.log)"
has Alpha || fail "$CASE: Alpha is gone"
copies=$(ls data.tlg.conflict-* 2>/dev/null)
[ "$(echo "$copies" | wc -w)" = 1 ] || fail "$CASE: not one conflict copy: '$copies'"
[ "$(cat "$copies")" = "$damaged" ] || fail "$CASE: the conflict copy is not the damaged version"
sleep 1
[ "$(($(wc -l <"$notes") - before))" = 1 ] || fail "$CASE: not one notice: $(cat "$notes")"
grep -q "kept another version|.*$copies" "$notes" || fail "$CASE: the notice does not name the copy: $(cat "$notes")"
close

CASE="a replacement just before the window closes"
start_in "$(datafile "$ALPHA" "$BETA")"
open_first_and_start
sleep 2
replace "$(datafile "$ALPHA" "$BETA" "$FAR")"
close
has FromOtherMachine || fail "$CASE: the other machine's project is gone"
[ "$(runtime_of Alpha)" -gt 2000 ] || fail "$CASE: the time counted here is gone: $(runtime_of Alpha)"

echo "synced folder test passed"
