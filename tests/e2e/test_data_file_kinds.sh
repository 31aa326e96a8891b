#!/bin/bash
# The real app with the data file in unusual shapes: a symbolic link (written through,
# the link stays), a FIFO (no hang, never replaced), an empty file, a file read whole
# whose backup names are all folders (saved all the same), a file larger than 4 GiB
# (sparse: the list starts empty, and the file is never replaced); in each case a new
# project is created, the start-up file is kept as data.tlg.bak where it can be, and
# what a crashed save left behind is gone.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x

ALPHA=$(data_file "$(record Alpha "10/20/2005 19 45" 3600000 60000)")

run_case() { # kind
    local kind=$1 work
    work=$(mktemp -d)
    cd "$work" || exit 1
    case $kind in
    symlink)
        mkdir store
        printf '%s' "$ALPHA" >store/real.tlg
        ln -s store/real.tlg data.tlg
        ;;
    fifo) mkfifo data.tlg ;;
    empty) : >data.tlg ;;
    huge)
        printf '%s' "$ALPHA" >data.tlg
        truncate -s 4294967396 data.tlg || { echo "SKIP huge: no sparse files here"; cd / && return; }
        ;;
    nobackup)
        printf '%s' "$ALPHA" >data.tlg
        for name in data.tlg.bak data.tlg.bak.1 data.tlg.bak.2; do
            mkdir "$name" && : >"$name/x"
        done
        ;;
    esac
    printf 'input=half a sa' >.data.tlg.999999.0.tmp

    start_app
    [ -e .data.tlg.999999.0.tmp ] && fail "$kind: the crashed save's temporary file is still there"

    create_project "$win" Beta
    case $kind in
    symlink)
        wait_file_has Beta store/real.tlg || fail "symlink: Beta not saved through the link"
        [ -L data.tlg ] || fail "symlink: the link was replaced"
        grep -q Alpha store/real.tlg || fail "symlink: Alpha lost"
        [ "$(cat data.tlg.bak)" = "$ALPHA" ] || fail "symlink: backup is not the start-up file"
        ;;
    fifo)
        settle # the popup has closed: CREATE's save has been tried
        [ -p data.tlg ] || fail "fifo: replaced by a file"
        # Still there; closing it below shows it still answers.
        kill -0 "$APP_PID" 2>/dev/null || fail "fifo: the app ended"
        window_named Horavel >/dev/null || fail "fifo: window gone"
        ;;
    empty)
        wait_file_has Beta || fail "empty: Beta not saved"
        [[ -f data.tlg.bak && ! -s data.tlg.bak ]] || fail "empty: backup missing or not empty"
        ;;
    huge)
        settle # the popup has closed: CREATE's save has been tried
        [ "$(stat -c %s data.tlg)" = 4294967396 ] || fail "huge: data.tlg was replaced"
        [ "$(head -c ${#ALPHA} data.tlg)" = "$ALPHA" ] || fail "huge: data.tlg changed"
        [ -e data.tlg.bak ] && fail "huge: a backup was made of a file that is kept anyway"
        ;;
    nobackup)
        wait_file_has Beta || fail "nobackup: Beta not saved"
        grep -q Alpha data.tlg || fail "nobackup: Alpha lost"
        [[ -d data.tlg.bak && -d data.tlg.bak.2 ]] || fail "nobackup: a folder was replaced"
        ;;
    esac
    close_app "$win" || fail "$kind: did not close"
    cd / || exit 1
    rm -rf "$work"
}

for kind in symlink fifo empty nobackup huge; do
    run_case "$kind"
done
echo "data file kinds test passed"
