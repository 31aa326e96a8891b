#!/bin/bash
# The installed tree in use, under a private Xvfb. Started from another folder with a
# relative FOLDER argument, the installed binary opens its window and keeps its
# projects in FOLDER's data.tlg and nowhere else. Started through its launcher (by
# GLib, as desktops start it), it runs in $XDG_DATA_HOME/horavel, or in
# ~/.local/share/horavel without one, making the folder first.
set -u
BUILD="$1" APP_ID="$2"
HERE="$(dirname "$0")"
. "$HERE/common.sh"
. "$HERE/../e2e/xsession.sh"
T=$(mktemp -d)
start_x
trap 'stop_x; rm -rf "$T"' EXIT
install_tree "$BUILD" "$T/root"

mkdir "$T/start" "$T/home" "$T/folder"
(cd "$T/start" && HOME="$T/home" exec "$T/root/usr/bin/horavel" ../folder 2>/dev/null) &
APP_PID=$!
win=$(wait_window) || fail "no window"
sleep 1.5
# After the first frame the sound module is loaded, found from where the binary is,
# although the tree was installed for /usr and sits elsewhere.
grep -qF "$T/root/usr/$HORAVEL_AUDIO_MODULE" "/proc/$APP_PID/maps" ||
    fail "the installed sound module was not loaded"
xdotool mousemove --window "$win" 40 40 click 1 # New Task
sleep 1.2
xdotool type --delay 20 Alpha
xdotool mousemove --window "$win" 164 189 click 1 # CREATE
for _ in $(seq 1 60); do
    grep -q Alpha "$T/folder/data.tlg" 2>/dev/null && break
    sleep 0.1
done
grep -q Alpha "$T/folder/data.tlg" 2>/dev/null || fail "the project was not saved in FOLDER"
close_app "$win" || fail "the window did not close"
data=$(cd "$T" && find . -name 'data.tlg*')
[ "$data" = ./folder/data.tlg ] || fail "data files: $data"
[ -z "$(ls -A "$T/start")" ] || fail "the start-up folder changed: $(ls -A "$T/start")"

# Through the launcher: returns the folder the started Horavel runs in.
launch() { # environment settings for the launch
    env "$@" PATH="$T/root/usr/bin:$PATH" gio launch "$T/root/usr/share/applications/$APP_ID.desktop" ||
        fail "gio launch $*"
    win=$(wait_window) || fail "no window from the launcher ($*)"
    APP_PID=$(xdotool getwindowpid "$win")
    readlink "/proc/$APP_PID/cwd"
    close_app "$win" || fail "the launched window did not close"
}
mkdir "$T/home2"
where=$(launch -u XDG_DATA_HOME HOME="$T/home2")
[ "$where" = "$T/home2/.local/share/horavel" ] || fail "without XDG_DATA_HOME it ran in $where"
where=$(launch HOME="$T/home2" XDG_DATA_HOME="$T/data \"home\"")
[ "$where" = "$T/data \"home\"/horavel" ] || fail "with XDG_DATA_HOME it ran in $where"
echo "installed app test passed"
