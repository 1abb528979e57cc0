#!/usr/bin/env bash
# The window beside lexiweave-cli on the same file: loading it into the input
# box ("Load Text From Text File": read and set) beside `lexiweave-cli count`,
# and "Start Manipulating" from the click to the result shown beside the same
# tool run by lexiweave-cli from file to file. The two run alternately; the
# table shows median seconds and the ratio window/cli of the medians.
#
#   bench/window_side_by_side.sh [--megabytes N] [--runs N] [--build DIR]
#
# The text: N million characters (default 50) of 60-odd-character lines, the
# same as lexiweave_bench_window generates.
set -euo pipefail
cd "$(dirname "$0")/.."

megabytes=50
runs=3
build=build/release
while (($#)); do
  case $1 in
    --megabytes) megabytes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
window=$(realpath "$build/bench/lexiweave_bench_window")
cli=$(realpath "$build/bin/lexiweave-cli")
for program in "$window" "$cli"; do
  [[ -x $program ]] || { echo "no program at $program: build it with -DLEXIWEAVE_BENCHMARKS=ON first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
text=$work/text.txt
awk -v size="$megabytes" 'BEGIN {
  line = "The quick brown fox jumps over the lazy dog, 0123456789."
  for (i = 0; total < size * 1000000; i++) {
    s = line (i % 100003)
    printf "%s\r\n", s
    total += length(s) + 2
  }
}' > "$text"
echo "text: $(wc -l < "$text") lines, $(wc -c < "$text") bytes; $runs runs each"

seconds() { # seconds of a whole command
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
figure() { # one labelled figure from a window run's output
  awk -v label="$1" 'index($0, label) == 1 { print $(NF - 4) }' "$2"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# name | the window's figure(s), summed | lexiweave-cli arguments
pairs=(
  "load into the input box|read the file;input box: set text;input box: show|count"
  "Sort Text Lines|Start Manipulating: Sort Text Lines|sort -o $work/out"
  "Remove Duplicate Lines|Start Manipulating: Remove Duplicate Lines|dedupe -o $work/out"
  "Letter Case Converter|Start Manipulating: Letter Case Converter|case --to upper -o $work/out"
)

for ((run = 0; run < runs; run++)); do
  QT_QPA_PLATFORM=offscreen "$window" --from "$text" > "$work/window.$run" 2>/dev/null
  for index in "${!pairs[@]}"; do
    IFS='|' read -r _ _ arguments <<< "${pairs[$index]}"
    # shellcheck disable=SC2086 # the arguments are words on purpose
    seconds "$cli" $arguments "$text" >> "$work/cli.$index"
  done
done

printf '%-26s %9s %9s %7s\n' '' window_s cli_s ratio
for index in "${!pairs[@]}"; do
  IFS='|' read -r name labels _ <<< "${pairs[$index]}"
  for ((run = 0; run < runs; run++)); do
    total=0
    IFS=';' read -ra parts <<< "$labels"
    for label in "${parts[@]}"; do
      total=$(awk -v a="$total" -v b="$(figure "$label" "$work/window.$run")" 'BEGIN { print a + b }')
    done
    echo "$total"
  done | median > "$work/window_median"
  window_s=$(cat "$work/window_median")
  cli_s=$(median < "$work/cli.$index")
  awk -v n="$name" -v a="$window_s" -v b="$cli_s" 'BEGIN { printf "%-26s %9.2f %9.2f %7.2f\n", n, a, b, (b > 0 ? a / b : 0) }'
done
