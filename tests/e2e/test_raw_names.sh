#!/bin/bash
# The real app on a data file whose names were stored exactly as typed ("R&D", "100%",
# "a+b") or hold a control character before the rest of a separator: after a project
# is added and saved, every project is still there with its name and totals, and no
# name wrote a separator into the file.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
start_x
work=$(mktemp -d)
cd "$work" || exit 1

D=785c3a5154c293db7fa53cf
B=758849810f03f37fb788bef
rec() { printf '%s%s10/20/2005 19 45%s%s%s%s' "$1" "$D" "$D" "$2" "$D" "$3"; }
{
    printf 'input='
    rec 'R&D' 1000 11
    printf '%s' "$B"
    rec '100%' 2000 22
    printf '%s' "$B"
    rec 'a+b' 3000 33
    printf '%s' "$B"
    rec "$(printf '\a')${B#7}" 4000 44
} >data.tlg
original=$(cat data.tlg)

"$APP" &
APP_PID=$!
win=$(wait_window) || fail "no window"
sleep 1.5
create_project "$win" Omega
for _ in $(seq 1 60); do
    grep -q Omega data.tlg && break
    sleep 0.1
done
close_app "$win" || fail "did not close"

saved=$(cat data.tlg)
[ "$(cat data.tlg.bak)" = "$original" ] || fail "backup is not the start-up file"
records=$(grep -o "$B" data.tlg | wc -l)
[ "$records" -eq 4 ] || fail "expected five projects, found $((records + 1)): $saved"
# Each name in the current escaping, with its own totals right behind it.
for expected in "R%26D${D}10/20/2005 19 45${D}1000${D}11" "100%2525${D}10/20/2005 19 45${D}2000${D}22" \
    "a%2Bb${D}10/20/2005 19 45${D}3000${D}33" "%2507%25358849810f03f37fb788bef${D}10/20/2005 19 45${D}4000${D}44"; do
    case "$saved" in
    *"$expected"*) ;;
    *) fail "missing $expected in $saved" ;;
    esac
done
echo "raw names test passed"
