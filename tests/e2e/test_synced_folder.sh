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

ALPHA=$(record Alpha "12/17/2026 09 00" 1000)
BETA=$(record Beta "12/17/2026 09 30" 500)
FAR=$(record FromOtherMachine "12/17/2026 08 00" 7200000 60000)

# What a sync tool does.
replace() {
    printf '%s' "$1" >.sync.tmp
    mv -f .sync.tmp data.tlg
}
# The running total of project $1 in data.tlg; "none" when it is not there.
runtime_of() {
    local total
    total=$(field_of "$1" 3)
    echo "${total:-none}"
}
has() { [ "$(runtime_of "$1")" != none ]; }
lacks() { ! has "$1"; }
# Horavel looks at data.tlg 0.3 s after the folder tells of a change; while its screen
# is busy it lets the change wait, and nothing shows that it has seen it.
let_it_look() { sleep 1; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
open_first_and_start() {
    # A double press; the tracking screen comes in.
    act "$BELOW_HEADER" "a double press on the first row" \
        mousemove --window "$win" 150 29 click 1 sleep 0.2 click 1
    click 75 130 # Start
}
# The store as the window holds it, through Export: the CSV file $1.
export_to() {
    xdotool key ctrl+e
    local dialog
    dialog=$(wait_dialog) || fail "$CASE: Ctrl+E opened no Save As dialog"
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_until 5 test -s "$1.csv" || fail "$CASE: nothing exported"
}
create() {
    xdotool type --delay 20 "$1"
    xdotool key alt+c
}

CASE="nothing waiting: the new file is taken, and nothing written"
start_in "$(data_file "$ALPHA")"
before=$(picture)
replace "$(data_file "$ALPHA" "$FAR")"
inode=$(stat -c %i data.tlg)
# The list shows the new project.
settle "$WHOLE" "$before" "the new data.tlg"
export_to shown
grep -q FromOtherMachine shown.csv || fail "$CASE: the list does not hold the new project: $(cat shown.csv)"
grep -q Alpha shown.csv || fail "$CASE: Alpha is gone: $(cat shown.csv)"
[ "$(stat -c %i data.tlg)" = "$inode" ] || fail "$CASE: data.tlg was written"
[ ! -e data.tlg.bak ] || fail "$CASE: a backup was made, so something was saved"
close

CASE="a creation after the change"
start_in "$(data_file "$ALPHA")"
act "$BELOW_FIELD" Ctrl+N key ctrl+n # the popup is open: the screen is busy, the change waits
replace "$(data_file "$ALPHA" "$FAR")"
let_it_look
create Local
wait_until 5 has Local || fail "$CASE: Local was not saved: $(cat app.log)"
[ "$(runtime_of FromOtherMachine)" = 7200000 ] || fail "$CASE: the other machine's project or time is gone"
has Alpha || fail "$CASE: Alpha is gone"
settle # the popup closes and the list shows the projects
export_to shown
grep -q FromOtherMachine shown.csv || fail "$CASE: the window does not show the other project"
close

CASE="a deletion after the change"
start_in "$(data_file "$ALPHA" "$BETA")"
act "$WHOLE" "a press on Beta" mousemove --window "$win" 150 41 click 1
act "$WHOLE" Delete key Delete
replace "$(data_file "$ALPHA" "$BETA" "$FAR")"
let_it_look
click 164 189 # YES
wait_until 5 has FromOtherMachine || fail "$CASE: the other machine's project is not in data.tlg"
wait_until 5 lacks Beta || fail "$CASE: Beta was not deleted"
has Alpha || fail "$CASE: Alpha is gone"
close

CASE="timing across the change"
start_in "$(data_file "$ALPHA" "$BETA")"
open_first_and_start
sleep 3 # Alpha counts for a while before the change
# The other machine counted two hours on Alpha meanwhile.
replace "$(data_file "$(record Alpha "12/17/2026 09 00" 7201000)" "$BETA" "$FAR")"
started=$SECONDS
wait_until 5 has FromOtherMachine || fail "$CASE: the change was not joined while timing"
sleep 2 # and for a while after it
close
counted=$(($(runtime_of Alpha) - 7201000))
[[ $counted -ge 4000 && $counted -le $(((SECONDS - started + 8) * 1000)) ]] ||
    fail "$CASE: Alpha holds $(runtime_of Alpha), that is $counted ms beyond the other side's total"
[ "$(runtime_of Beta)" = 500 ] || fail "$CASE: Beta changed"

CASE="the timed project deleted on the other side"
start_in "$(data_file "$ALPHA" "$BETA")"
open_first_and_start
sleep 2 # Alpha counts for a while
replace "$(data_file "$BETA" "$FAR")"
# The new file lacks Alpha: only the window's save of the joined store brings it back.
wait_until 5 has Alpha || fail "$CASE: the timed project did not come back"
has FromOtherMachine || fail "$CASE: the change was not joined"
close
[ "$(runtime_of Alpha)" -gt 2000 ] || fail "$CASE: Alpha lost its time: $(runtime_of Alpha)"
{ has Beta && has FromOtherMachine; } || fail "$CASE: a project is gone"

CASE="a damaged replacement"
before=$(wc -l <"$notes")
start_in "$(data_file "$ALPHA")"
damaged="$(data_file "$ALPHA")${BLK}Cut${DIV}12/17"
replace "$damaged"
let_it_look
[ "$(cat data.tlg)" = "$damaged" ] || fail "$CASE: the damaged file was replaced before any change"
ls data.tlg.conflict-* >/dev/null 2>&1 && fail "$CASE: kept aside before any save"
act "$BELOW_FIELD" Ctrl+N key ctrl+n
create After
wait_until 5 has After || fail "$CASE: the change was not saved: $(cat app.log)"
has Alpha || fail "$CASE: Alpha is gone"
copies=$(ls data.tlg.conflict-* 2>/dev/null)
[ "$(echo "$copies" | wc -w)" = 1 ] || fail "$CASE: not one conflict copy: '$copies'"
[ "$(cat "$copies")" = "$damaged" ] || fail "$CASE: the conflict copy is not the damaged version"
told() { [ "$(wc -l <"$notes")" -gt "$before" ]; }
wait_until 5 told
settle # the popup closes and the list shows the projects: nothing more is told
[ "$(($(wc -l <"$notes") - before))" = 1 ] || fail "$CASE: not one notice: $(cat "$notes")"
grep -q "kept another version|.*$copies" "$notes" || fail "$CASE: the notice does not name the copy: $(cat "$notes")"
close

CASE="a replacement just before the window closes"
start_in "$(data_file "$ALPHA" "$BETA")"
open_first_and_start
sleep 2 # Alpha counts for a while
replace "$(data_file "$ALPHA" "$BETA" "$FAR")"
close
has FromOtherMachine || fail "$CASE: the other machine's project is gone"
[ "$(runtime_of Alpha)" -gt 2000 ] || fail "$CASE: the time counted here is gone: $(runtime_of Alpha)"

echo "synced folder test passed"
