#!/bin/bash
# Export through the real Save As dialog: the typed name gets ".csv", the file holds
# the CSV text (and `horavel --csv` prints the same bytes), cancelling writes nothing, a path longer than 512 bytes is written too,
# and data.tlg stays as it was.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
work=$(mktemp -d)
cd "$work" || exit 1
div=785c3a5154c293db7fa53cf
blk=758849810f03f37fb788bef
printf 'input=Alpha%s10/20/2005 19 45%s3723000%s60000%sSay "hi", go%s01/03/2006 09 05%s0%s0' \
    $div $div $div $blk $div $div $div > data.tlg
before=$(md5sum < data.tlg)
"$APP" &
APP_PID=$!
win=$(wait_window) || fail "no window"
sleep 2.5 # the list reveals itself, then Export is offered

wait_dialog() {
    for _ in $(seq 1 50); do
        d=$(xdotool search --onlyvisible --name '^Export$' 2>/dev/null | head -n 1)
        [ -n "$d" ] && { echo "$d"; return 0; }
        sleep 0.1
    done
    return 1
}

xdotool mousemove --window "$win" 40 210 click 1
dialog=$(wait_dialog) || fail "no Save As dialog"
sleep 0.5
xdotool type --window "$dialog" --delay 20 report
xdotool key --window "$dialog" Return
for _ in $(seq 1 50); do [ -e report.csv ] && break; sleep 0.1; done
[ -e report.csv ] || fail "report.csv not written: $(ls)"
expected=$(printf '"Alpha","10/20/2005 19:45","01:02:03","00:01:00"\r\n"Say ""hi"", go","01/03/2006 09:05","00:00:00","00:00:00"\r\n')
[ "$(cat report.csv)" = "$expected" ] || fail "unexpected CSV: $(od -c report.csv | head)"
# From a terminal, while the window runs: the very bytes Export wrote.
cli=$(mktemp)
"$APP" --csv "$work" > "$cli" || fail "horavel --csv ended with $?"
cmp -s "$cli" report.csv || fail "horavel --csv differs from Export: $(od -c "$cli" | head)"
rm -f "$cli"

# A second export, cancelled: nothing new is written.
sleep 1
xdotool mousemove --window "$win" 40 210 click 1
dialog=$(wait_dialog) || fail "no second dialog"
sleep 0.5
# Pressed as a user does, on the active dialog: a key sent to a window that is not
# focused (xdotool's --window) leaves the next dialog to be rejected at once.
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key Escape
sleep 1
[ "$(ls | sort | tr '\n' ' ')" = "data.tlg report.csv " ] || fail "unexpected files: $(ls)"
[ "$(md5sum < data.tlg)" = "$before" ] || fail "data.tlg changed"

# A third, into a folder whose path is longer than 512 bytes.
deep=.
for i in 1 2 3 4 5 6 7 8 9; do deep="$deep/$(printf "folder${i}%.0s" $(seq 1 8))"; done
mkdir -p "$deep"
[ "${#deep}" -gt 512 ] || fail "the path is too short for the test: ${#deep}"
sleep 1
xdotool mousemove --window "$win" 40 210 click 1
dialog=$(wait_dialog) || fail "no third dialog"
sleep 0.5
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool type --delay 5 "${deep#./}/long"
xdotool key Return
# The first Return may only close the name's completion list.
sleep 0.5
xdotool search --onlyvisible --name '^Export$' >/dev/null 2>&1 && xdotool key Return
for _ in $(seq 1 50); do [ -e "$deep/long.csv" ] && break; sleep 0.1; done
[ "$(cat "$deep/long.csv" 2>/dev/null)" = "$expected" ] || fail "the export to a long path was not written"
[ "$(md5sum < data.tlg)" = "$before" ] || fail "data.tlg changed"
kill -0 "$APP_PID" 2>/dev/null || fail "the app is gone"
echo "export test passed"
