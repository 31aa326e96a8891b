#!/bin/bash
# The real main window under Xvfb: size, caption, icon, centring, Enter and Escape,
# Alt+F4; and a clear message without a display.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"

# Without a display: one clear line, a non-zero exit.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$APP" 2>&1)
rc=$?
[ "$rc" -ne 0 ] || fail "no display but exit code 0"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line, got: $out"

work=$(mktemp -d)
cd "$work" || exit 1
start_app

geometry=$(xwininfo -id "$win")
width=$(echo "$geometry" | awk '/Width:/ {print $2}')
height=$(echo "$geometry" | awk '/Height:/ {print $2}')
x=$(echo "$geometry" | awk '/Absolute upper-left X:/ {print $4}')
y=$(echo "$geometry" | awk '/Absolute upper-left Y:/ {print $4}')
[[ $width == 519 && $height == 263 ]] || fail "client area ${width}x${height}"
[ "$(xdotool getwindowname "$win")" = "Horavel" ] || fail "caption"
# The whole window, frame included, is centred on the 1280 x 800 work area (no panels
# here): twice each margin may differ by one pixel, from halving an odd remainder.
read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
[[ -n $bottom && $top -gt 0 ]] || fail "the window manager gave no frame"
frame_left=$((x - left)) frame_top=$((y - top))
frame_right=$((1280 - (x + width + right))) frame_bottom=$((800 - (y + height + bottom)))
dx=$((frame_left - frame_right)) dy=$((frame_top - frame_bottom))
[[ ${dx#-} -le 1 && ${dy#-} -le 1 ]] ||
    fail "frame not centred: margins left $frame_left right $frame_right top $frame_top bottom $frame_bottom"
icons=$(xprop -id "$win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
for s in 16 32 48; do
    echo "$icons" | grep -q "($s x $s)" || fail "no ${s}px icon: $icons"
done
# Fixed size: the window manager is told min = max = 519 x 263.
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
echo "$hints" | grep -q "program specified minimum size: 519 by 263" || fail "min size: $hints"
echo "$hints" | grep -q "program specified maximum size: 519 by 263" || fail "max size: $hints"

# Enter and Escape leave the window open. Ctrl+N behind them opens New Task: once its
# popup shows, the keys before it have been handled.
act "$BELOW_FIELD" "Ctrl+N after Enter and Escape" key --window "$win" Return Escape KP_Enter ctrl+n
kill -0 "$APP_PID" 2>/dev/null || fail "Enter or Escape closed the window"

# Alt+F4 ends the process; nothing is written on the way out.
close_app "$win" || fail "Alt+F4 did not end the process"
[ ! -e data.tlg ] || fail "closing wrote data.tlg"
echo "window test passed"
