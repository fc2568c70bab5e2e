#!/usr/bin/env bash
# Avatar benchmark: the processor time of one moving generated avatar (28 px, 30 frames a second)
# alone in a window, beside the reference measured in the same run, the same window repainting a
# square of the same side 30 times a second with nothing to compute (bench_avatar_window). Each is
# measured over 10 s as the share of one core of its own process, alternately, under each
# renderer; figures are medians.
# Usage: scripts/headless bench/avatar.sh [runs] [build folder]   (defaults: 5, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${2:-build}
program=$build/bench/bench_avatar_window
[ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "needs an X server: run it under scripts/headless" >&2; exit 1; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
share() {  # share <renderer> <mode>: the program's cpu_pct
  ORBEL_RENDERER=$1 "$program" "$2" 10 28 2>/dev/null | sed -n 's/.*cpu_pct=\([0-9.]*\).*frames=\([0-9]*\).*/\1 \2/p'
}

echo "| renderer | avatar moving | frames in 10 s | reference square | frames in 10 s | avatar ÷ reference |"
echo "|---|---|---|---|---|---|"
for renderer in software hardware; do
  avatar=() square=() af=() sf=()
  for run in $(seq 1 "$runs"); do
    read -r a f < <(share "$renderer" avatar)
    read -r s g < <(share "$renderer" square)
    echo "run $run, $renderer: avatar $a % ($f frames), square $s % ($g frames)" >&2
    avatar+=("$a") af+=("$f") square+=("$s") sf+=("$g")
  done
  a=$(median "${avatar[@]}") s=$(median "${square[@]}")
  echo "| $renderer | $a % | $(median "${af[@]}") | $s % | $(median "${sf[@]}") |" \
       "$(awk -v a="$a" -v s="$s" 'BEGIN {printf (s > 0 ? "%.2f" : "-"), a / s}') |"
done
