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
sleep 1
work=$(mktemp -d)
cd "$work" || exit 1
"$APP" &
APP_PID=$!

# The main window and the 22x22 icon window both carry the name "Horavel".
find_win() { xwininfo -root -tree | awk -v size="$1" '$0 ~ /"Horavel": \("horavel" "Horavel"\)/ && $0 ~ size {print $1; exit}'; }
for _ in $(seq 1 100); do
    win=$(find_win "519x263")
    icon=$(find_win "22x22")
    [ -n "$win" ] && [ -n "$icon" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no window"
[ -n "$icon" ] || fail "no tray icon"
sleep 1
mapped() { xwininfo -id "$1" | grep -q "IsViewable"; }
place() { xwininfo -id "$win" | awk '/Absolute upper-left/ {printf "%s ", $4}'; }
before=$(place)

xdotool windowminimize "$win"
sleep 1
mapped "$win" && fail "minimising did not hide the window"
xdotool mousemove --window "$icon" 11 11 click 3
sleep 0.5
mapped "$win" && fail "a right press brought the window back"
xdotool mousemove --window "$icon" 11 11 click 1
sleep 1
mapped "$win" || fail "a left press did not bring the window back"
[ "$(place)" = "$before" ] || fail "moved from $before to $(place)"

close_app "$win" || fail "the process did not end"
sleep 0.5
[ -z "$(find_win 22x22)" ] || fail "the tray icon stayed"
echo "tray test passed"
