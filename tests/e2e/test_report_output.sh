#!/bin/bash
# The real binary's --report and --csv in a terminal's place, without a display: output
# that cannot be written (a full disk, a pipe whose reader has gone with SIGPIPE
# ignored) ends with status 3, told only for the disk; something in place of data.tlg
# that is not a regular file cannot be read in a UTF-8 locale as in C; a name of
# 200,000 characters costs the report no more than the file does (its output and peak
# memory); control bytes in names never reach a terminal raw; and Qt's options never
# take a FOLDER away.
set -u
APP=$(readlink -f "$1")
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LC_ALL LC_CTYPE
export LANG=C.UTF-8

# A data file of $2 projects in folder $1, project $3 named by $4 characters "L".
data_file() {
    mkdir -p "$1"
    python3 - "$1/data.tlg" "$2" "$3" "$4" <<'EOF'
import sys
path, count, long_at, long_size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
div, blk = "785c3a5154c293db7fa53cf", "758849810f03f37fb788bef"
rows = [("L" * long_size if i == long_at else f"Project {i}") + f"{div}10/20/2005 19 45{div}1000{div}0"
        for i in range(count)]
open(path, "w").write("input=" + blk.join(rows))
EOF
}
data_file "$T/many" 10000 -1 0

# Standard output that cannot be written.
for form in --csv --report; do
    "$APP" $form "$T/many" >/dev/full 2>"$T/err"
    status=$?
    [ $status -eq 3 ] || fail "$form > /dev/full: status $status"
    [ "$(cat "$T/err")" = "horavel: standard output: No space left on device" ] ||
        fail "$form > /dev/full said: $(cat "$T/err")"
    # A reader that goes after one byte, with SIGPIPE ignored: the write fails with
    # EPIPE, which is not told.
    (
        trap '' PIPE
        "$APP" $form "$T/many" 2>"$T/err" | head -c1 >/dev/null
        echo "${PIPESTATUS[0]}" >"$T/status"
    )
    [ "$(cat "$T/status")" = 3 ] || fail "$form | head -c1 with SIGPIPE ignored: status $(cat "$T/status")"
    [ ! -s "$T/err" ] || fail "$form | head -c1 said: $(cat "$T/err")"
    # Written whole, it ends well.
    "$APP" $form "$T/many" >"$T/out" 2>"$T/err" || fail "$form to a file: status $?"
    [ "$(wc -l <"$T/out")" -ge 10000 ] || fail "$form to a file wrote $(wc -l <"$T/out") lines"
done

# Not a regular file: cannot be read, whatever the locale's set-up left in errno.
mkdir -p "$T/folder/data.tlg" "$T/fifo"
mkfifo "$T/fifo/data.tlg"
for lang in C.UTF-8 C; do
    for kind in folder fifo; do
        for form in --report --csv; do
            LANG=$lang "$APP" $form "$T/$kind" >"$T/out" 2>"$T/err"
            status=$?
            [ $status -eq 1 ] || fail "$kind data.tlg, LANG=$lang $form: status $status; $(cat "$T/err")"
            grep -q "^horavel: $T/$kind: data.tlg cannot be read: it is " "$T/err" ||
                fail "$kind data.tlg, LANG=$lang $form said: $(cat "$T/err")"
        done
    done
done

# One very long name: the report's output and peak memory grow with the file, not with
# the name's length times the number of rows (this was 200 MB of output, 211 MiB).
# Peak memory as the kernel counts it for the finished child (getrusage), beside the
# same binary's on an empty folder.
data_file "$T/long" 1000 500 200000
mkdir "$T/empty"
peak() { # output file, then the command: prints the command's peak resident size in KiB
    python3 - "$@" <<'EOF'
import resource, subprocess, sys
with open(sys.argv[1], "wb") as out:
    subprocess.run(sys.argv[2:], stdout=out, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
EOF
}
base=$(peak "$T/out" "$APP" --report "$T/empty")
long=$(peak "$T/out" "$APP" --report "$T/long")
size=$(stat -c %s "$T/long/data.tlg")
out=$(stat -c %s "$T/out")
[ "$out" -lt "$size" ] || fail "--report of a 200,000-character name wrote $out bytes for a file of $size"
[ "$(wc -l <"$T/out")" -eq 1002 ] || fail "--report of the long name: $(wc -l <"$T/out") lines"
grep -q "^ *[0-9]*  L\{39\}… " "$T/out" || fail "the long name is not cut with an ellipsis: $(grep -m1 'LLL' "$T/out" | head -c 80)"
[ $((long - base)) -lt $((48 * 1024)) ] || fail "--report of the long name peaked at $long KiB, $base KiB without data"
echo "peak resident size: $long KiB for the long name, $base KiB for no data.tlg"

# On a terminal (a pseudo-terminal made here), --csv shows a name's control bytes as
# \xNN and says so once on standard error; to a file it writes them as they are.
mkdir "$T/escape"
printf 'input=esc%%251b[2Jred%%2507785c3a5154c293db7fa53cf10/20/2005 19 45785c3a5154c293db7fa53cf1000785c3a5154c293db7fa53cf0' \
    >"$T/escape/data.tlg"
python3 - "$APP" "$T/escape" "$T/tty" "$T/err" <<'EOF' || fail "could not run on a pseudo-terminal"
import os, pty, sys
app, folder, shown, err = sys.argv[1:]
pid, fd = pty.fork()
if pid == 0:
    os.dup2(os.open(err, os.O_WRONLY | os.O_CREAT | os.O_TRUNC), 2)
    os.execv(app, [app, "--csv", folder])
data = b""
while True:
    try:
        piece = os.read(fd, 4096)
    except OSError:
        break
    if not piece:
        break
    data += piece
_, status = os.waitpid(pid, 0)
open(shown, "wb").write(data)
sys.exit(os.waitstatus_to_exitcode(status))
EOF
grep -qF '"esc\x1b[2Jred\x07"' "$T/tty" || fail "--csv on a terminal showed: $(od -c "$T/tty" | head -5)"
! grep -q $'\x1b' "$T/tty" || fail "--csv sent an escape to the terminal"
[ "$(cat "$T/err")" = 'horavel: control characters in names are shown as \xNN on a terminal; redirect to a file or a pipe for the exact bytes' ] ||
    fail "--csv on a terminal said: $(cat "$T/err")"
"$APP" --csv "$T/escape" >"$T/out" 2>"$T/err" || fail "--csv to a file: status $?"
grep -qF "$(printf '"esc\033[2Jred\a"')" "$T/out" || fail "--csv to a file changed the bytes: $(od -c "$T/out" | head -5)"
[ ! -s "$T/err" ] || fail "--csv to a file said: $(cat "$T/err")"

# Qt's options with --report: refused, never reporting the current folder instead of
# the FOLDER meant.
mkdir "$T/-dash"
data_file "$T/-dash" 1 -1 0
(cd "$T" && "$APP" --report -platform -dash >"$T/out" 2>"$T/err")
status=$?
[ $status -eq 2 ] || fail "--report -platform -dash: status $status"
[ ! -s "$T/out" ] || fail "--report -platform -dash printed: $(cat "$T/out")"
(cd "$T" && "$APP" --report -- -dash >"$T/out" 2>"$T/err") || fail "--report -- -dash: status $?"
grep -q "^ *1  Project 0 " "$T/out" || fail "--report -- -dash printed: $(cat "$T/out")"
echo "report output test passed"
