#!/bin/bash
# Another version of data.tlg meeting the window at the worst moments. A sync tool's
# rename lands while a save makes its own file durable (a preloaded library does it
# then): that version is joined, not overwritten. The delete popup is open when a joined
# version reorders the list: Yes deletes the project chosen, not the one now in its row.
# A correction from the terminal that the window cannot save is not reported as done,
# and is saved once data.tlg can be written again.
set -u
APP="$1"
SHIM="$2"
. "$(dirname "$0")/xsession.sh"
start_x
trap 'stop_x' EXIT
asan=$(ldd "$APP" | awk '/libasan/ {print $3}')

ALPHA=$(record Alpha "12/17/2026 09 00" 1000)
BETA=$(record Beta "12/17/2026 09 30" 500)
GAMMA=$(record Gamma "12/17/2026 09 45" 700)
FAR=$(record FromOtherMachine "12/17/2026 08 00" 7200000 60000)

has() { [ -n "$(field_of "$1" 3)" ]; }
lacks() { ! has "$1"; }

CASE="a rename in a save's own gap"
echo "case: $CASE"
work=$(mktemp -d)
cd "$work" || exit 1
data_file "$ALPHA" >data.tlg
# The other machine's version, renamed over data.tlg while the next save syncs its file.
data_file "$ALPHA" "$FAR" >.sync.tmp
# Preloaded into Horavel alone, through a script that starts it: what start_app runs
# besides (the picture's reader) must not load it.
with_shim="$work/horavel-with-shim"
printf '#!/bin/sh\nLD_PRELOAD="%s" exec "%s" "$@"\n' "${asan:+$asan }$SHIM" "$APP" >"$with_shim"
chmod +x "$with_shim"
real_app=$APP
APP=$with_shim
HORAVEL_TEST_GAP_FROM="$work/.sync.tmp" HORAVEL_TEST_GAP_TO="$work/data.tlg" APP_LOG=app.log start_app
APP=$real_app
act "$BELOW_FIELD" Ctrl+N key ctrl+n
xdotool type --delay 20 Local
xdotool key alt+c
wait_until 5 has Local || fail "$CASE: Local was not saved: $(cat app.log)"
[ ! -e .sync.tmp ] || fail "$CASE: the other version was never put in place"
wait_until 5 has FromOtherMachine || fail "$CASE: the version renamed into the gap was overwritten: $(cat data.tlg)"
[ "$(field_of FromOtherMachine 3)" = 7200000 ] || fail "$CASE: its time is not kept"
has Alpha || fail "$CASE: Alpha is gone"
close
has Local && has FromOtherMachine || fail "$CASE: lost on the way out: $(cat data.tlg)"

CASE="the delete popup open while a joined version reorders the list"
start_in "$(data_file "$ALPHA" "$BETA" "$GAMMA")"
act "$WHOLE" "a press on Gamma" mousemove --window "$win" 150 53 click 1
act "$WHOLE" Delete key Delete
# Their version lists another project first: every row moves down by one once joined,
# which the correction's save does while the popup stays open.
printf '%s' "$(data_file "$FAR" "$ALPHA" "$BETA" "$GAMMA")" >.sync.tmp
mv -f .sync.tmp data.tlg
"$APP" --adjust Alpha +1m >out 2>err || fail "$CASE: --adjust failed: $(cat out err)"
wait_until 5 has FromOtherMachine || fail "$CASE: the other version was not joined"
xdotool mousemove --window "$win" 164 189 click 1 # YES
wait_until 5 lacks Gamma || fail "$CASE: Gamma, the project chosen, was not deleted: $(cat data.tlg)"
has Beta || fail "$CASE: Beta, now in Gamma's row, was deleted"
has Alpha && has FromOtherMachine || fail "$CASE: a project is gone: $(cat data.tlg)"
[ "$(field_of Alpha 3)" = 61000 ] || fail "$CASE: Alpha's correction is lost: $(field_of Alpha 3)"
close

CASE="a correction the window cannot save"
start_in "$(data_file "$ALPHA")"
chmod 0444 data.tlg
"$APP" --adjust Alpha +1m >out 2>err
status=$?
[ "$status" = 1 ] || fail "$CASE: status $status, not 1 (out: $(cat out), err: $(cat err))"
grep -q "data.tlg cannot be written: Permission denied" err || fail "$CASE: no reason given: $(cat err)"
grep -q "Success" err && fail "$CASE: a failure described as success: $(cat err)"
[ "$(field_of Alpha 3)" = 1000 ] || fail "$CASE: the read-only file changed"
chmod 0644 data.tlg
# The window kept the change, and tries again as with every failed save.
saved() { [ "$(field_of Alpha 3)" = 61000 ]; }
wait_until 30 saved || fail "$CASE: the correction was never saved: $(field_of Alpha 3)"
close

echo "other versions test passed"
