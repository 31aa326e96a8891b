#!/bin/bash
# `cmake --install` into a temporary DESTDIR: exactly the expected files, icons of the
# sizes their folders name, a launcher and metadata that the desktop's own validators
# accept, and an installed binary that answers --help, --version, --report, --csv and
# mistakes without a display and without writing anything.
set -u
BUILD="$1" APP_ID="$2" VERSION="$3"
. "$(dirname "$0")/common.sh"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

install_tree "$BUILD" "$T/root"
[ "$(ls -A "$T/root")" = usr ] || fail "installed outside the prefix: $(ls -A "$T/root")"
actual=$(cd "$T/root/usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
expected=$(expected_files "$APP_ID")
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

for size in 16 32 48 64 128 256 512; do
    icon="$T/root/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    got=$(identify -format '%m %wx%h' "$icon" 2>&1)
    [ "$got" = "PNG ${size}x${size}" ] || fail "$icon: $got"
done

desktop="$T/root/usr/share/applications/$APP_ID.desktop"
metainfo="$T/root/usr/share/metainfo/$APP_ID.metainfo.xml"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -q "^Icon=$APP_ID\$" "$desktop" || fail "the launcher's icon is not $APP_ID"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "no release $VERSION in the metadata"
zcat "$T/root/usr/share/doc/horavel/changelog.gz" | head -n 1 | grep -q "^horavel ($VERSION) " ||
    fail "the changelog does not start with $VERSION"

# Start-up links nothing of the audio system: only the sound module does, and it is
# loaded once the first frame is shown.
BIN="$T/root/usr/bin/horavel"
needed() { objdump -p "$1" | awk '$1 == "NEEDED" {print $2}'; }
needed "$BIN" | grep -q Multimedia && fail "the executable links Qt Multimedia: $(needed "$BIN" | tr '\n' ' ')"
needed "$T/root/usr/$HORAVEL_AUDIO_MODULE" | grep -q '^libQt6Multimedia' ||
    fail "the sound module does not link Qt Multimedia"

# The installed binary in a terminal without a display: nothing may touch the folder.
mkdir "$T/cwd"
run() { # expected status, then the arguments
    local want=$1
    shift
    (cd "$T/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" "$@" >"$T/out" 2>"$T/err")
    local status=$?
    [ "$status" -eq "$want" ] || fail "horavel $*: status $status, not $want; $(cat "$T/err")"
}
lines() { if [ -s "$1" ]; then wc -l <"$1"; else echo 0; fi; }

run 0 --version
[ "$(cat "$T/out")" = "Horavel $VERSION" ] || fail "--version printed: $(cat "$T/out")"
[ ! -s "$T/err" ] || fail "--version wrote to stderr: $(cat "$T/err")"
run 0 --help
head -n 1 "$T/out" | grep -q '^Usage: horavel \[FOLDER\]$' || fail "--help printed: $(cat "$T/out")"
[ ! -s "$T/err" ] || fail "--help wrote to stderr: $(cat "$T/err")"
# A mistake: status 2, one line on stderr, nothing on stdout.
rejected() {
    run 2 "$@"
    [ "$(lines "$T/err")" -eq 1 ] || fail "horavel $*: expected one line, got: $(cat "$T/err")"
    [ ! -s "$T/out" ] || fail "horavel $* printed: $(cat "$T/out")"
}
rejected --bogus
rejected -x
rejected "$T/missing"
rejected "$BIN" # a file, not a folder
rejected "$T" "$T/cwd"
rejected --report --csv
rejected --report "$T/missing"
[ ! -e "$T/missing" ] || fail "a missing FOLDER was made"
[ -z "$(ls -A "$T/cwd")" ] || fail "the start-up folder changed: $(ls -A "$T/cwd")"
# --report and --csv of a folder's data.tlg, without a display, changing nothing in it.
mkdir "$T/data"
div=785c3a5154c293db7fa53cf
printf 'input=Alpha%s10/20/2005 19 45%s3723000%s60000' $div $div $div >"$T/data/data.tlg"
run 0 --csv "$T/data"
[ "$(cat "$T/out")" = "$(printf '"Alpha","10/20/2005 19:45","01:02:03","00:01:00"\r\n')" ] ||
    fail "--csv printed: $(od -c "$T/out" | head)"
run 0 --report "$T/data"
grep -q '^1  Alpha  *10/20/2005 19:45  01:02:03  00:01:00$' "$T/out" || fail "--report printed: $(cat "$T/out")"
[ "$(ls -A "$T/data")" = "data.tlg" ] || fail "the reported folder changed: $(ls -A "$T/data")"
echo "install test passed"
