#!/bin/bash
# Start-up again and again: fontconfig is read on a helper thread while the application
# object connects to the display and may read it too. Each start runs until its first
# frame of the projects screen is painted and then ends on SIGTERM, cleanly (status 0,
# and nothing from a sanitizer in its output).
set -u
APP="$1"
COUNT="$2"
. "$(dirname "$0")/xsession.sh"
start_x
work=$(mktemp -d)
cd "$work" || exit 1
printf 'input=void' >data.tlg
shown_or_ended() { grep -q '^first-frame' out.txt || ! kill -0 "$APP_PID" 2>/dev/null; }
for i in $(seq 1 "$COUNT"); do
    HORAVEL_REPORT_FIRST_FRAME=1 "$APP" >out.txt 2>err.txt &
    APP_PID=$!
    started=$SECONDS
    POLL_S=0.05 wait_until 15 shown_or_ended
    if ! grep -q '^first-frame' out.txt; then
        # Say whether it ended (and how) or still runs (and where its threads wait).
        if kill -0 "$APP_PID" 2>/dev/null; then
            how="still running after $((SECONDS - started)) s; threads waiting in:"
            for t in /proc/"$APP_PID"/task/*; do how="$how $(cat "$t/comm" 2>/dev/null)/$(cat "$t/wchan" 2>/dev/null)"; done
        else
            wait "$APP_PID"
            how="ended with status $? after $((SECONDS - started)) s"
        fi
        APP_PID=
        fail "start $i showed no frame, $how; stdout: $(cat out.txt); stderr: $(cat err.txt)"
    fi
    kill -TERM "$APP_PID"
    wait "$APP_PID"
    status=$?
    APP_PID=
    [ "$status" = 0 ] || fail "start $i ended with status $status: $(cat err.txt)"
    if grep -qE 'Sanitizer|runtime error' err.txt; then
        fail "start $i: $(cat err.txt)"
    fi
done
echo "$COUNT start-ups passed"
