#!/bin/bash
# Every sound whole from its first sample, after a rest too: the app under Xvfb plays
# into a private PulseAudio null sink whose monitor is recorded. Five times the window
# and its sound output rest (the output stops feeding half a second after the last
# sound), then New Task is pressed; the popup rests open, then Alt+A cancels it with
# the press sound of the capsule buttons (the tracking buttons' too). sound_match finds
# each playing of each sound in the recording by its body and checks its first 10 ms
# and its whole energy against the embedded WAV.
set -u
APP="$1"
MATCH="$2"
SOUNDS="$3"
PRESSES=5
REST_S=2
. "$(dirname "$0")/xsession.sh"
start_x
rec=$(mktemp)
trap 'stop_sound_server; stop_x' EXIT
start_sound_server "$rec"

work=$(mktemp -d)
cd "$work" || exit 1
start_app
act "$WHOLE" "the pointer on New Task" mousemove --window "$win" 40 40
for i in $(seq "$PRESSES"); do
    sleep "$REST_S"
    act "$BELOW_FIELD" "press $i on New Task" click 1
    sleep "$REST_S"
    act "$WHOLE" "Alt+A $i" key alt+a
done
sleep "$REST_S" # the last sounds play out
kill "$APP_PID"
APP_PID=
stop_recording

status=0
for sound in MENU_BUTTON_PRESS_SND BUTTON_PRESS_SND; do
    echo "$sound:"
    "$MATCH" "$rec" "$SOUNDS/$sound.wav" "$PRESSES" || status=1
done
[ "$status" -eq 0 ] || fail "a sound was not heard whole $PRESSES times (recording: $rec)"
echo "every sound heard whole"
