#!/bin/bash
# The real window at device pixel ratios 2 and 1.5 (QT_SCALE_FACTOR): the grabbed
# window has the device pixels of the ratio, its pictures and text carry detail that
# the 1x window scaled up does not have, it is still the same picture, and clicks on
# the buttons land where they are drawn.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"

start_x
shots=$(mktemp -d)
xdotool mousemove 0 0 # the pointer away from the window: nothing lit

# Starts Horavel in a fresh folder at a scale factor; sets $win and $work once it is
# past the start-up screen, the list revealed.
open_at() {
    work=$(mktemp -d)
    cd "$work" || exit 1
    QT_SCALE_FACTOR="$1" start_app
}

# Mean absolute difference (0..1) of two pictures of one size inside WxH+X+Y.
mae() {
    convert "$1" -crop "$3" +repage "$shots/a.png"
    convert "$2" -crop "$3" +repage "$shots/b.png"
    compare -metric MAE "$shots/a.png" "$shots/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}

open_at 1
import -window "$win" "$shots/one.png" || fail "no grab at 1x"
close_app "$win" || fail "did not close at 1x"

for ratio in 2 1.5; do
    open_at "$ratio"
    read -r w h < <(awk -v r="$ratio" 'function up(v) { return v == int(v) ? v : int(v) + 1 }
        BEGIN { print up(519 * r), up(263 * r) }')
    geometry=$(xwininfo -id "$win")
    width=$(echo "$geometry" | awk '/Width:/ {print $2}')
    height=$(echo "$geometry" | awk '/Height:/ {print $2}')
    [ "$width" = "$w" ] && [ "$height" = "$h" ] || fail "at $ratio the window is ${width}x${height}, not ${w}x${h}"
    shot="$shots/at-$ratio.png"
    import -window "$win" "$shot" || fail "no grab at $ratio"

    # The New Task caption (stage 14..86 x 56..70) and the column titles (96..506 x
    # 12..22), on the device.
    caption=$(awk -v r="$ratio" 'BEGIN { printf "%dx%d+%d+%d", 72 * r, 14 * r, 14 * r, 56 * r }')
    titles=$(awk -v r="$ratio" 'BEGIN { printf "%dx%d+%d+%d", 410 * r, 10 * r, 96 * r, 12 * r }')
    convert "$shots/one.png" -filter point -resize "${w}x${h}!" "$shots/nearest.png"
    convert "$shots/one.png" -filter triangle -resize "${w}x${h}!" "$shots/bilinear.png"
    for scaled in nearest bilinear; do
        for region in "$caption" "$titles"; do
            d=$(mae "$shot" "$shots/$scaled.png" "$region")
            echo "at $ratio, $region against the 1x window scaled ($scaled): $d"
            awk -v d="$d" 'BEGIN { exit !(d > 0.012) }' ||
                fail "at $ratio the window in $region is the 1x window scaled ($scaled): difference $d"
        done
    done
    # Brought back to 1x, it is the 1x window.
    convert "$shot" -filter box -resize '519x263!' "$shots/back.png"
    d=$(mae "$shots/back.png" "$shots/one.png" 519x263+0+0)
    echo "at $ratio, brought back to 1x against the 1x window: $d"
    awk -v d="$d" 'BEGIN { exit !(d < 0.03) }' || fail "at $ratio the window is another picture: difference $d"

    # New Task, a name, CREATE: clicks at the buttons' device positions.
    # The popup opens with the focus in its name field, whose caret blinks above the
    # part that settles.
    below_field=$(awk -v r="$ratio" 'BEGIN { printf "%dx%d+0+%d", 519 * r, 128 * r, 135 * r }')
    act "$below_field" "a press on New Task at $ratio" mousemove --window "$win" \
        "$(awk -v r="$ratio" 'BEGIN { print int(40 * r) }')" "$(awk -v r="$ratio" 'BEGIN { print int(40 * r) }')" click 1
    name="Sharp${ratio/./}"
    xdotool type --delay 20 "$name"
    xdotool mousemove --window "$win" "$(awk -v r="$ratio" 'BEGIN { print int(164 * r) }')" \
        "$(awk -v r="$ratio" 'BEGIN { print int(189 * r) }')" click 1
    wait_file_has "$name" || fail "at $ratio CREATE saved no project"
    close_app "$win" || fail "did not close at $ratio"
    grep -q "$name" data.tlg || fail "at $ratio the clicks made no project"
done
echo "device ratio test passed"
