#!/bin/bash
# Export through the real Save As dialog: the typed name gets ".csv", the file holds
# the CSV text (and `horavel --csv` prints the same bytes), every byte of it (a name
# read from the file as %00 holds a zero byte, which cuts nothing), cancelling writes
# nothing, a path longer than 512 bytes is written too, and data.tlg stays as it was.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
cd "$work" || exit 1
data_file "$(record Alpha "10/20/2005 19 45" 3723000 60000)" "$(record 'Nul%2500byte' "01/02/2006 08 00" 1000 0)" \
    "$(record 'Say "hi", go' "01/03/2006 09 05" 0 0)" >data.tlg
before=$(md5sum < data.tlg)
start_app # the list reveals itself, then Export is offered

# Presses Export and waits for its dialog, made the active window: keys sent to a
# window that is not focused (xdotool's --window) can leave the next dialog to be
# rejected at once.
open_dialog() {
    xdotool mousemove --window "$win" 40 210 click 1
    dialog=$(wait_dialog) || fail "no Save As dialog ($1)"
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
}
dialog_gone() { ! window_named Export >/dev/null; }

open_dialog first
xdotool type --delay 20 report
xdotool key Return
wait_until 5 test -e report.csv || fail "report.csv not written: $(ls)"
expected=$(mktemp)
printf '"Alpha","10/20/2005 19:45","01:02:03","00:01:00"\r\n"Nul\0byte","01/02/2006 08:00","00:00:01","00:00:00"\r\n"Say ""hi"", go","01/03/2006 09:05","00:00:00","00:00:00"\r\n' >"$expected"
cmp -s report.csv "$expected" || fail "unexpected CSV: $(od -c report.csv | head)"
# From a terminal, while the window runs: the very bytes Export wrote.
cli=$(mktemp)
"$APP" --csv "$work" > "$cli" || fail "horavel --csv ended with $?"
cmp -s "$cli" report.csv || fail "horavel --csv differs from Export: $(od -c "$cli" | head)"
rm -f "$cli"

# A second export, cancelled: nothing new is written.
wait_until 5 dialog_gone || fail "the first dialog stayed"
settle
open_dialog second
xdotool key Escape
wait_until 5 dialog_gone || fail "Escape left the dialog open"
settle # the window takes over again after the dialog
[ "$(ls | sort | tr '\n' ' ')" = "data.tlg report.csv " ] || fail "unexpected files: $(ls)"
[ "$(md5sum < data.tlg)" = "$before" ] || fail "data.tlg changed"

# A third, into a folder whose path is longer than 512 bytes.
deep=.
for i in 1 2 3 4 5 6 7 8 9; do deep="$deep/$(printf "folder${i}%.0s" $(seq 1 8))"; done
mkdir -p "$deep"
[ "${#deep}" -gt 512 ] || fail "the path is too short for the test: ${#deep}"
open_dialog third
xdotool type --delay 5 "${deep#./}/long"
xdotool key Return
# The first Return may only close the name's completion list.
written() { [ -e "$deep/long.csv" ]; }
wait_until 2 eval 'written || dialog_gone' || xdotool key Return
wait_until 5 written
cmp -s "$deep/long.csv" "$expected" || fail "the export to a long path was not written"
[ "$(md5sum < data.tlg)" = "$before" ] || fail "data.tlg changed"
kill -0 "$APP_PID" 2>/dev/null || fail "the app is gone"
echo "export test passed"
