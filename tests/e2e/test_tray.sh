#!/bin/bash
# The tray icon under Xvfb with a tray host: minimising hides the window, a right
# press on the icon does nothing, a left press brings the window back where it was,
# and closing the window takes the icon away.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
tint2 >/dev/null 2>&1 &
TRAY_PID=$!
trap 'kill $TRAY_PID 2>/dev/null; stop_x' EXIT
# The tray is there once the panel shows.
panel_shown() { xdotool search --onlyvisible --class tint2 >/dev/null 2>&1; }
wait_until 10 panel_shown || fail "the tray host did not start"
work=$(mktemp -d)
cd "$work" || exit 1
"$APP" &
APP_PID=$!

# The main window and the 22x22 icon window both carry the name "Horavel".
find_win() { xwininfo -root -tree | awk -v size="$1" '$0 ~ /"Horavel": \("horavel" "Horavel"\)/ && $0 ~ size {print $1; exit}'; }
both_shown() {
    win=$(find_win "519x263")
    icon=$(find_win "22x22")
    [ -n "$win" ] && [ -n "$icon" ]
}
wait_until 10 both_shown
[ -n "$win" ] || fail "no window"
[ -n "$icon" ] || fail "no tray icon"
wait_drawn
settle
mapped() { xwininfo -id "$1" | grep -q "IsViewable"; }
place() { xwininfo -id "$win" | awk '/Absolute upper-left/ {printf "%s ", $4}'; }
in_place() { [ "$(place)" = "$before" ]; }
icon_gone() { [ -z "$(find_win 22x22)" ]; }
before=$(place)

xdotool windowminimize "$win"
wait_until 5 not mapped "$win" || fail "minimising did not hide the window"
xdotool mousemove --window "$icon" 11 11 click 3
# Nothing comes of a right press: watched for half a second.
wait_until 0.5 mapped "$win" && fail "a right press brought the window back"
xdotool mousemove --window "$icon" 11 11 click 1
wait_until 5 mapped "$win" || fail "a left press did not bring the window back"
wait_until 1 in_place || fail "moved from $before to $(place)"

close_app "$win" || fail "the process did not end"
wait_until 5 icon_gone || fail "the tray icon stayed"
echo "tray test passed"
