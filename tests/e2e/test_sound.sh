#!/bin/bash
# Real audio: the app under Xvfb plays into a private PulseAudio null sink, whose
# monitor is recorded. Hovering and pressing New Task must be heard.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
pulseaudio -D --exit-idle-time=-1 --system=false --disallow-exit >/dev/null 2>&1 || fail "no pulseaudio"
trap 'kill $PACAT $PAREC 2>/dev/null; pulseaudio -k 2>/dev/null; stop_x' EXIT
pulse_up() { pactl info >/dev/null 2>&1; }
wait_until 5 pulse_up
pactl load-module module-null-sink sink_name=horavel_null >/dev/null || fail "no null sink"
pactl set-default-sink horavel_null
pactl unload-module module-suspend-on-idle >/dev/null 2>&1
pacat --playback /dev/zero >/dev/null 2>&1 & # keeps the sink awake
PACAT=$!
rec=$(mktemp)
parec --device=horavel_null.monitor --raw --format=s16le --rate=22050 --channels=1 >"$rec" 2>/dev/null &
PAREC=$!

work=$(mktemp -d)
cd "$work" || exit 1
start_app
# Silence first: nothing plays while the pointer stays away.
quiet_bytes=$(stat -c %s "$rec")
xdotool mousemove --window "$win" 300 200
# Onto New Task: the roll-over sound, with the button's hover fade.
act "$WHOLE" "the pointer on New Task" mousemove --window "$win" 40 40
# The press sound; the popup opens after the button's flash.
act "$BELOW_FIELD" "a press on New Task" click 1
kill "$APP_PID"
APP_PID=
kill "$PAREC"
wait "$PAREC" 2>/dev/null

peak=$(od -An -v -t d2 -w2 -j "$quiet_bytes" "$rec" | awk '{v = $1 < 0 ? -$1 : $1; if (v > p) p = v} END {print p + 0}')
silent_before=$(head -c "$quiet_bytes" "$rec" | od -An -v -t d2 -w2 | awk '{v = $1 < 0 ? -$1 : $1; if (v > p) p = v} END {print p + 0}')
[ "$silent_before" -lt 50 ] || fail "sound before anything happened (peak $silent_before)"
[ "$peak" -gt 3000 ] || fail "nothing heard (peak $peak)"
[ "$peak" -lt 32767 ] || fail "clipped"
echo "sound test passed (peak $peak)"
