#!/bin/bash
# The Debian package as `make package` builds it: the installed files under /usr and
# nothing else, the control fields, a Depends line that names exactly the packages of
# the libraries the executable links (each with the version dpkg-shlibdeps worked
# out), and no error from lintian.
set -u
BUILD="$1" APP_ID="$2" VERSION="$3"
. "$(dirname "$0")/common.sh"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# CPack first runs the build's preinstall step, which is quick on a built tree.
(cd "$BUILD" && cpack -G DEB -B "$T" >"$T/cpack.log" 2>&1) || fail "cpack: $(cat "$T/cpack.log")"
deb="$T/horavel_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$T")"

# Files: what an install holds, below /usr.
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
expected=$(expected_files "$APP_ID" | sed 's|^|./usr/|')
[ "$actual" = "$expected" ] || fail "packaged files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = horavel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
field Maintainer | grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description without a long part: $(field Description)"

# Depends: one entry per package that owns a library the executable or the sound
# module needs.
mkdir "$T/x"
dpkg-deb -x "$deb" "$T/x"
owner() { # a library's path -> its package, whichever of /usr or / dpkg knows it under
    local path=$1
    dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null
}
owners=$(
    for elf in "$T/x/usr/bin/horavel" "$T/x/usr/$HORAVEL_AUDIO_MODULE"; do
        needed=$(objdump -p "$elf" | awk '$1 == "NEEDED" {print $2}')
        [ -n "$needed" ] || fail "no NEEDED entries in the packaged $elf"
        for lib in $needed; do
            path=$(ldd "$elf" | awk -v lib="$lib" '$1 == lib {print $3}')
            [ -n "$path" ] || fail "$lib does not resolve"
            owner "$path" | head -n 1 | cut -d: -f1
        done
    done | LC_ALL=C sort -u
)
depends=$(field Depends)
names=$(echo "$depends" | tr ',' '\n' | awk '{print $1}' | LC_ALL=C sort -u)
echo "Depends: $depends"
[ "$names" = "$owners" ] || fail "Depends names $(echo $names), the libraries come from $(echo $owners)"
echo "$depends" | tr ',' '\n' | grep -v '(>= ' | grep -q . &&
    fail "Depends has an entry without a version: $depends"

# Recommends: the Wayland platform plugin, and the X server's idle time for time away,
# which no library of the executable pulls in.
[ "$(field Recommends)" = "qt6-wayland, libxcb-screensaver0" ] || fail "Recommends: $(field Recommends)"

lintian --fail-on error "$deb" >"$T/lintian.log" 2>&1
status=$?
grep -v 'running with root privileges' "$T/lintian.log"
[ "$status" -eq 0 ] || fail "lintian found errors"
echo "package test passed"
