#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (build-fuzz/), and runs each for a bounded time.
#   scripts/fuzz.sh build                 installs clang and the libFuzzer runtime when missing, builds
#   scripts/fuzz.sh run [seconds each]    builds, then runs every target (default 30 s each)
# A run starts from the target's seed corpus in fuzz/corpus/<name>/ (read only; new inputs go to
# a scratch folder) and fails on the first crash, sanitizer report or broken check.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-build}
seconds=${2:-${FUZZ_SECONDS:-30}}
jobs=${JOBS:-3}

packages=(clang libclang-rt-14-dev)
source scripts/apt-packages.sh
mapfile -t missing < <(missing_packages "${packages[@]}")
install_packages "${missing[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
[ "$what" = build ] && exit 0

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Inputs that break a target are kept in build-fuzz/artifacts/ to reproduce (run the target on the file).
mkdir -p build-fuzz/artifacts
status=0
for target in build-fuzz/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  scratch=$(mktemp -d)
  echo "== $name: ${seconds} s"
  if ! "$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/artifacts/"$name"- "$scratch" "fuzz/corpus/$name" >"$scratch.log" 2>&1; then
    echo "fuzz: $name FAILED"; grep -v '^#' "$scratch.log" | tail -n 40; status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$scratch.log" | sed "s/^/   /"
  fi
  rm -rf "$scratch" "$scratch.log"
done
exit $status
