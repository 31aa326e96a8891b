#!/bin/bash
# The real app on a data file whose names were stored exactly as typed ("R&D", "100%",
# "a+b") or hold a control character before the rest of a separator: after a project
# is added and saved, every project is still there with its name and totals, and no
# name wrote a separator into the file.
set -u
APP="$1"
. "$(dirname "$0")/xsession.sh"
work=$(mktemp -d)
cd "$work" || exit 1

at="10/20/2005 19 45"
data_file "$(record 'R&D' "$at" 1000 11)" "$(record '100%' "$at" 2000 22)" "$(record 'a+b' "$at" 3000 33)" \
    "$(record "$(printf '\a')${BLK#7}" "$at" 4000 44)" >data.tlg
original=$(cat data.tlg)

start_app
create_project "$win" Omega
wait_file_has Omega || fail "Omega was not saved"
close_app "$win" || fail "did not close"

saved=$(cat data.tlg)
[ "$(cat data.tlg.bak)" = "$original" ] || fail "backup is not the start-up file"
records=$(grep -o "$BLK" data.tlg | wc -l)
[ "$records" -eq 4 ] || fail "expected five projects, found $((records + 1)): $saved"
# Each name in the current escaping, with its own totals right behind it.
for expected in "R%26D${DIV}$at${DIV}1000${DIV}11" "100%2525${DIV}$at${DIV}2000${DIV}22" \
    "a%2Bb${DIV}$at${DIV}3000${DIV}33" "%2507%25358849810f03f37fb788bef${DIV}$at${DIV}4000${DIV}44"; do
    case "$saved" in
    *"$expected"*) ;;
    *) fail "missing $expected in $saved" ;;
    esac
done
echo "raw names test passed"
