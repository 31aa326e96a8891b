#!/bin/bash
# Every way out of the real app keeps the time of a running or paused project up to
# the moment of leaving, well short of the 92-tick autosave; a stopped project's file
# is not written at all, and an open Save As dialog does not keep the app from ending.
#
# One row per way out. In each row, copies of the app run side by side, each in its
# own folder holding one project: "run" is started, "pause" is started and paused,
# "stop" shows the project without starting it, "saveas" has the Save As dialog open.
# The last data.tlg seen before leaving (the pause's save, or an autosave) is the
# reference: the file after leaving must hold at least the time since that was seen,
# less a tick.
set -u
APP="$1"
XSMP="${2:-}" # the test session manager; without it the session rows are skipped
. "$(dirname "$0")/xsession.sh"

div=785c3a5154c293db7fa53cf
TICK_MS=42
INITIAL="input=Alpha${div}01/02/2024 10 00${div}1000${div}500"

# way out | roles
ROWS="
window   run pause stop
term     run pause stop saveas
int      run pause stop saveas
hup      run pause stop saveas
session  run pause stop saveas
logout   run pause stop
xserver  run pause stop saveas
"
# window: Alt+F4 to each window. term, int, hup: the signal. session: the session
# manager asks every client to save for log-out, then tells it to die. logout: the same
# save, then kill -9 (a session that ends without another word). xserver: the X
# server goes away, and Qt ends the process with exit(); it comes last, as it takes
# the display with it.

declare -A PID WIN DIR SEEN SEEN_AT LEFT_AT INODE

field() { # field N of data.tlg in folder $1 (0: name ... 3: paused total)
    local content parts
    IFS= read -r -d '' content <"$1/data.tlg"
    content=${content//$div/|}
    IFS='|' read -r -a parts <<<"$content"
    echo "${parts[$2]}"
}
place() { # role -> x y on the screen, so that no window covers another
    case "$1" in
    run) echo 0 0 ;; pause) echo 640 0 ;; stop) echo 0 400 ;; saveas) echo 640 400 ;;
    esac
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

launch() { # role
    local role=$1 dir
    dir=$(mktemp -d)
    printf '%s' "$INITIAL" >"$dir/data.tlg"
    SEEN[$role]=$INITIAL
    DIR[$role]=$dir
    INODE[$role]=$(stat -c %i "$dir/data.tlg")
    (cd "$dir" && exec "$APP" 2>/dev/null) &
    PID[$role]=$!
}

role_window() { wait_window_named Horavel "${PID[$1]}"; } # role

# Waits until the whole screen, every copy's window on it, has settled.
screen_settles() { win=root settle; }

# Reads the live folders' data.tlg; a changed content is a new reference.
poll_saves() {
    local role content
    for role in "$@"; do
        IFS= read -r -d '' content <"${DIR[$role]}/data.tlg"
        if [ "$content" != "${SEEN[$role]:-}" ]; then
            SEEN[$role]=$content
            SEEN_AT[$role]=$(now_ms)
        fi
    done
}

leave() { # way out, roles...
    local way=$1 role
    shift
    case "$way" in
    window)
        for role in "$@"; do
            # Through the window manager's own binding, so it asks the window to close.
            xdotool windowactivate --sync "${WIN[$role]}"
            LEFT_AT[$role]=$(now_ms)
            xdotool key alt+F4 2>/dev/null
            xdotool keyup alt F4 2>/dev/null # the window may vanish before Alt is let go
        done ;;
    term | int | hup)
        for role in "$@"; do
            LEFT_AT[$role]=$(now_ms)
            kill -"${way^^}" "${PID[$role]}"
        done ;;
    session | logout)
        for role in "$@"; do LEFT_AT[$role]=$(now_ms); done
        kill -USR1 "$SM_PID"
        for _ in $(seq 1 100); do
            [ "$(grep -c '^saved$' "$SM_LOG")" -ge $# ] && break
            sleep 0.05
        done
        [ "$(grep -c '^saved$' "$SM_LOG")" -ge $# ] || fail "$way: not every client saved: $(cat "$SM_LOG")"
        if [ "$way" = session ]; then
            kill -USR2 "$SM_PID"
        else
            for role in "$@"; do kill -9 "${PID[$role]}"; done
        fi ;;
    xserver)
        for role in "$@"; do LEFT_AT[$role]=$(now_ms); done
        kill "$XVFB_PID"
        XVFB_PID= ;;
    esac
}

check() { # way out, role
    local way=$1 role=$2 dir=${DIR[$2]}
    local ref run paused was
    if [ "$role" = stop ] || [ "$role" = saveas ]; then
        [ "$(stat -c %i "$dir/data.tlg")" = "${INODE[$role]}" ] || fail "$way/$role: data.tlg was written"
        [ "$(ls -A "$dir")" = data.tlg ] || fail "$way/$role: stray files: $(ls -A "$dir")"
        return 0
    fi
    run=$(field "$dir" 2)
    paused=$(field "$dir" 3)
    was=${SEEN[$role]}
    IFS='|' read -r -a ref <<<"${was//$div/|}"
    # The time since the reference was seen went to the state's own total, all of it.
    local want=$((LEFT_AT[$role] - SEEN_AT[$role] - TICK_MS))
    if [ "$role" = run ]; then
        [ $((run - ref[2])) -ge "$want" ] || fail "$way/run: running total $run, was ${ref[2]}, expected +$want"
        [ "$paused" = "${ref[3]}" ] || fail "$way/run: paused total moved from ${ref[3]} to $paused"
    else
        [ $((paused - ref[3])) -ge "$want" ] || fail "$way/pause: paused total $paused, was ${ref[3]}, expected +$want"
        [ "$run" = "${ref[2]}" ] || fail "$way/pause: running total moved from ${ref[2]} to $run"
    fi
    echo "  $way/$role: +$((run + paused - ref[2] - ref[3])) ms saved for ${want} ms + a tick away"
}

start_x
# shellcheck disable=SC2154 # p is the trap's own loop variable
trap 'for p in "${PID[@]}"; do kill -9 "$p" 2>/dev/null; done; [ -n "${SM_PID:-}" ] && kill "$SM_PID"; stop_x' EXIT
export ICEAUTHORITY="$XDG_RUNTIME_DIR/ICEauthority"

while read -r way roles; do
    [ -n "$way" ] || continue
    if [ "$way" = session ] || [ "$way" = logout ]; then
        [ -x "$XSMP" ] || { echo "  $way: skipped, no test session manager"; continue; }
        SM_LOG=$(mktemp)
        "$XSMP" >"$SM_LOG" &
        SM_PID=$!
        wait_until 5 test -s "$SM_LOG"
        export SESSION_MANAGER
        SESSION_MANAGER=$(head -n 1 "$SM_LOG")
    else
        unset SESSION_MANAGER # never the desktop's own, should the tests run inside one
    fi
    PID=() WIN=() DIR=() SEEN=() SEEN_AT=() LEFT_AT=() INODE=()
    for role in $roles; do launch "$role"; done
    for role in $roles; do
        WIN[$role]=$(role_window "$role") || fail "$way/$role: no window"
        read -r x y < <(place "$role")
        xdotool windowmove "${WIN[$role]}" "$x" "$y"
    done
    for role in $roles; do win=${WIN[$role]} wait_drawn; done
    screen_settles # each list reveals its row

    # The project on the tracking screen: a double press on its row.
    for role in $roles; do
        [ "$role" = saveas ] && continue
        click "${WIN[$role]}" 150 29
        sleep 0.2
        click "${WIN[$role]}" 150 29
    done
    screen_settles # the tracking screens come in
    for role in run pause; do click "${WIN[$role]}" 75 130; done # Start
    # Pause answers once the running indicator has settled (below the header, which
    # counts). A press it ignored is pressed again; one it took shows as the pause's
    # save within a second.
    win=${WIN[pause]} settle "$BELOW_HEADER" "" "a press on Start"
    for _ in 1 2 3; do
        click "${WIN[pause]}" 204 130
        for _ in $(seq 1 80); do
            poll_saves pause
            [ -n "${SEEN_AT[pause]:-}" ] && break 2
            sleep 0.03
        done
    done
    if [[ " $roles " == *" saveas "* ]]; then
        click "${WIN[saveas]}" 40 210 # Export
        wait_dialog "${PID[saveas]}" >/dev/null || fail "$way/saveas: no Save As dialog"
    fi

    # Wait for the running copy's first autosave, then leave two seconds later.
    for _ in $(seq 1 300); do
        poll_saves run pause
        [ -n "${SEEN_AT[run]:-}" ] && break
        sleep 0.03
    done
    [ -n "${SEEN_AT[run]:-}" ] || fail "$way/run: no autosave while running"
    [ -n "${SEEN_AT[pause]:-}" ] || fail "$way/pause: the pause was not saved"
    until_ms=$(($(now_ms) + 2000))
    while [ "$(now_ms)" -lt "$until_ms" ]; do
        poll_saves run pause
        sleep 0.03
    done

    # shellcheck disable=SC2086 # one argument a role
    leave "$way" $roles
    for role in $roles; do
        wait_ended "${PID[$role]}" 10 || fail "$way/$role: still running"
        wait "${PID[$role]}" 2>/dev/null
    done
    PID=()
    for role in $roles; do check "$way" "$role"; done
    if [ -n "${SM_PID:-}" ]; then
        kill "$SM_PID"
        wait "$SM_PID" 2>/dev/null
        SM_PID=
        rm -f "$SM_LOG"
    fi
    for role in $roles; do rm -rf "${DIR[$role]}"; done
done <<<"$ROWS"
echo "save on exit test passed"
