#!/usr/bin/env bash
# Survival sweep of the autopilot: for each mode and seed, one headless bot race of scene 2 with
# 30 s of racing after the 4 s countdown. A run "fails" when it ends by a crash (or, in bomb mode,
# by the bomb) before the limit. Prints one line per run and a table per mode.
#   scripts/bot_sweep.sh [zorvex binary] [seeds per mode] [racing seconds]
set -u
bin=${1:-build/zorvex}
seeds=${2:-10}
racing=${3:-30}
modes=${MODES:-"0 1 2 3"}
names=(one-way two-way time-attack bomb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A profile past the tutorial, so scene 2 is a regular race at normal speed.
prefs="$work/prefs.sqlite"
"$bin" --headless --scene 2 --frames 1 --prefs "$prefs" >/dev/null 2>&1
sqlite3 "$prefs" "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('XTutorialState', 0, 2)"

limit=$(awk "BEGIN{print $racing + 4}")
for m in $modes; do
    ok=0
    for ((s = 1; s <= seeds; s++)); do
        first=$("$bin" --headless --scene 2 --bot --mode "$m" --seed "$s" --seconds "$limit" --prefs "$prefs" 2>/dev/null |
                grep '^{' | head -n 1)
        end=$(sed -n 's/.*"end":"\([a-z]*\)".*/\1/p' <<<"$first")
        dist=$(sed -n 's/.*"distance_km":\([0-9.]*\).*/\1/p' <<<"$first")
        nm=$(sed -n 's/.*"near_misses":\([0-9]*\).*/\1/p' <<<"$first")
        if [[ "$end" == "running" || "$end" == "clock" ]]; then ok=$((ok + 1)); verdict=ok; else verdict=FAIL; fi
        echo "mode $m seed $s: end=${end:-none} distance_km=${dist:-?} near_misses=${nm:-?} $verdict"
    done
    echo "== ${names[$m]}: $ok/$seeds survived ${racing}s"
done
