#!/bin/bash
# The Horavel running in a folder is reached by every process of the same user,
# whatever its environment says: a command run as cron runs it (env -i, PATH alone,
# from another folder), one with another session's XDG_RUNTIME_DIR, one with a relative
# one. Each presses the window's Pause or Resume as a terminal's command would, at
# once, not after the 20 seconds a command waits for a Horavel that does not answer.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
logs=$(mktemp -d)
cd "$work" || exit 1
data_file "$(record Alpha "10/20/2005 19 45" 3723000 60000)" >data.tlg
other_session=$(mktemp -d)
chmod 700 "$other_session"

# The callers: what each process's environment holds.
as_cron() { env -i PATH=/usr/bin:/bin "$@"; }
as_other_session() { env -i PATH=/usr/bin:/bin HOME="$HOME" XDG_RUNTIME_DIR="$other_session" "$@"; }
as_relative_runtime() { env -u DISPLAY XDG_RUNTIME_DIR=run "$@"; }

# run CALLER ARGUMENT...: horavel ARGUMENT... FOLDER from the root folder as CALLER
# runs it, bounded; its status in $status, its output in $logs/out and $logs/err.
run() {
    local caller=$1
    shift
    (cd / && "$caller" timeout 10 "$APP" "$@" "$work") >"$logs/out" 2>"$logs/err"
    status=$?
}
said() { grep -q -- "$1" "$logs/out" || fail "expected '$1' in: $(cat "$logs/out" "$logs/err")"; }

start_app # with the session's XDG_RUNTIME_DIR, a folder of its own
# Alpha opened; once its tracking screen offers Start, cron's command starts it.
xdotool mousemove --window "$win" 150 29 click 1 sleep 0.2 click 1
xdotool mousemove 2 2
resumed() { run as_cron --resume && [ "$status" = 0 ]; }
wait_until 15 resumed || fail "--resume as cron: status $status, $(cat "$logs/err")"
said "'Alpha': running"
# Then each caller in turn presses the button now offered.
for step in "as_cron --pause paused" "as_other_session --resume running" "as_relative_runtime --pause paused"; do
    read -r caller verb state <<<"$step"
    run "$caller" "$verb"
    [ "$status" = 0 ] || fail "$verb ($caller): status $status, $(cat "$logs/err")"
    said "'Alpha': $state"
done
[ -z "$(ls -A "$other_session")" ] || fail "a command used its session's folder: $(ls -A "$other_session")"
close_app "$win" || fail "the window did not close"
echo "reached from anywhere test passed"
