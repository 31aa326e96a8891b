#!/bin/bash
# Real audio: the app under Xvfb plays into a private PulseAudio null sink, whose
# monitor is recorded. Hovering and pressing New Task must be heard.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
rec=$(mktemp)
trap 'stop_sound_server; stop_x' EXIT
start_sound_server "$rec"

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
stop_recording

peak=$(od -An -v -t d2 -w2 -j "$quiet_bytes" "$rec" | awk '{v = $1 < 0 ? -$1 : $1; if (v > p) p = v} END {print p + 0}')
silent_before=$(head -c "$quiet_bytes" "$rec" | od -An -v -t d2 -w2 | awk '{v = $1 < 0 ? -$1 : $1; if (v > p) p = v} END {print p + 0}')
[ "$silent_before" -lt 50 ] || fail "sound before anything happened (peak $silent_before)"
[ "$peak" -gt 3000 ] || fail "nothing heard (peak $peak)"
[ "$peak" -lt 32767 ] || fail "clipped"
echo "sound test passed (peak $peak)"
