#!/bin/sh
# Fuzzes the data layer for a bounded time, starting from the kept corpus (which it
# leaves as it is). Usage: fuzz.sh FUZZER CORPUS SECONDS [FINDINGS-FOLDER]
# New inputs go to a scratch folder; a failing input is kept in FINDINGS-FOLDER (the
# current folder by default) and the run fails.
set -eu
fuzzer=$1 corpus=$2 seconds=$3 findings=${4:-$PWD}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$scratch" "$corpus"
