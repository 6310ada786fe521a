#!/usr/bin/env bash
# Soak: one long-lived game process under ASan/UBSan races the autopilot through every mode at
# every location, over and over, for a set time. Fails on any sanitizer report, on a process that
# dies or stops answering, or on resident memory that keeps growing once warmed up.
#   scripts/soak.sh [zorvex binary] [seconds]      (defaults: build-asan/zorvex, SOAK_SECONDS or 1800)
set -u
bin=${1:-build-asan/zorvex}
total=${2:-${SOAK_SECONDS:-1800}}
# Frames, not game seconds: a run that has ended stands still on its results panel (time scale 0).
race_frames=${SOAK_RACE_FRAMES:-1500}
locations=(2 3 4)
modes=(0 1 2 3)
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

log="$work/stderr.log"
prefs="$work/prefs.sqlite"
# A small quarantine keeps ASan's own memory flat, so growth left in the figures is the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=32:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/lsan.supp}"

coproc GAME { exec "$bin" --headless --automation --prefs "$prefs" --seed 1 2>"$log"; }
pid=$GAME_PID
ask() { # sends one command line and reads its answer
    echo "$1" >&"${GAME[1]}" || return 1
    IFS= read -r -t 600 answer <&"${GAME[0]}" || return 1
    [[ "$answer" == *'"ok":true'* ]] || { echo "soak: '$1' answered $answer"; return 1; }
}
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }

fail() { echo "soak: FAIL: $*"; tail -n 40 "$log"; exit 1; }

ask "pref set-int XTutorialState 2" || fail "the game did not start"
ask "bot on" || fail "no autopilot"
start=$SECONDS
samples=()
races=0
cycle=0
while (( SECONDS - start < total )); do
    for loc in "${locations[@]}"; do
        for m in "${modes[@]}"; do
            ask "pref set-int SelectedModeIndex $m" || fail "no answer (race $races)"
            ask "load $loc" || fail "no answer loading location $loc (race $races)"
            ask "frames $race_frames" || fail "no answer racing mode $m at location $loc (race $races)"
            races=$((races + 1))
        done
    done
    ask "load 1" || fail "no answer loading the menu"
    ask "frames 10" || fail "no answer in the menu"
    cycle=$((cycle + 1))
    samples+=("$(rss)")
    echo "soak: cycle $cycle, $races races, $(( SECONDS - start )) s, resident ${samples[-1]} kB"
    grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log" && fail "sanitizer report"
done
echo "quit" >&"${GAME[1]}"
wait "$pid"
status=$?
grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: " "$log" && fail "sanitizer report"
(( status == 0 )) || fail "the game exited with status $status"

# Memory: after the first cycle warms caches up, the last third of the samples may not sit more
# than 10% (and 20 MB) above the median of the second third.
n=${#samples[@]}
if (( n >= 6 )); then
    third=$(( n / 3 ))
    mid=$(printf '%s\n' "${samples[@]:third:third}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    last=$(printf '%s\n' "${samples[@]: -third}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "soak: resident median ${mid} kB (second third) -> ${last} kB (last third)"
    if (( last > mid + mid / 10 && last > mid + 20480 )); then fail "resident memory keeps growing"; fi
else
    echo "soak: only $n cycles: too short to judge memory (resident ${samples[*]:-?} kB)"
fi
echo "soak: PASS: $races races in $cycle cycles over $(( SECONDS - start )) s, no sanitizer report"
