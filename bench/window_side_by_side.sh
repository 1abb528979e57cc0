#!/usr/bin/env bash
# The window beside lexiweave-cli on the same file: loading it into the input
# box ("Load Text From Text File": read and set) beside `lexiweave-cli count`,
# and every tool's "Start Manipulating", from the click to "Done." (the
# result in the Results box), beside the same tool run by lexiweave-cli from
# file to file, the prompts' answers as its options; the two-text tools get
# the same text as their second text (pasted into the window's dialog, and
# `--second FILE`). The two run alternately, the window once per tool (its
# peak memory is the tool's); the table shows median seconds, the ratio
# window/cli of the medians, and the window's median peak memory.
#
#   bench/window_side_by_side.sh [--megabytes N] [--runs N] [--build DIR] [--only TOOL]
#
# The text: N million characters (default 50) of 60-odd-character lines, the
# same as lexiweave_bench_window generates.
set -euo pipefail
cd "$(dirname "$0")/.."

megabytes=50
runs=3
build=build/release
only=
while (($#)); do
  case $1 in
    --megabytes) megabytes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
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

# tool in the window | lexiweave-cli arguments (the prompts' answers as options)
tools=(
  "Add Prefix/Suffix Into Each Text Line|prefix-suffix (answers with blanks: below)"
  "Remove Line Breaks|remove-line-breaks"
  "Add Line Breaks (Text Match Related)|break-after --after fox"
  "Add Line Breaks (Characters Count Related)|break-every --every 40"
  "Compare Text Lines|compare --second $text"
  "Count Characters, Words, Lines|count"
  "Delimited Column Extractor Tool|column --delimiter , --column 1"
  "Letter Case Converter|case --to upper"
  "Merge Text (Line By Line)|merge --second $text"
  "Number Each Text Line|number"
  "Remove Duplicate Lines|dedupe"
  "Remove Empty Lines|remove-empty"
  "Remove Letter Accents|remove-accents"
  "Remove Lines of Text Containing X|remove-containing (answer with blanks: below)"
  "Sort Text Lines|sort"
)

for ((run = 0; run < runs; run++)); do
  for index in "${!tools[@]}"; do
    IFS='|' read -r name arguments <<< "${tools[$index]}"
    [[ -z $only || $name == "$only" ]] || continue
    /usr/bin/time -f '%M' -o "$work/window_kb.$index.$run" \
      env QT_QPA_PLATFORM=offscreen "$window" --from "$text" "$name" > "$work/window.$index.$run" 2> /dev/null
    case $index in
      0) seconds "$cli" prefix-suffix --prefix "> " --suffix " <" "$text" -o "$work/out" >> "$work/cli.$index" ;;
      13) seconds "$cli" remove-containing --containing "dog, 0123456789.1" "$text" -o "$work/out" >> "$work/cli.$index" ;;
      *)
        # shellcheck disable=SC2086 # the arguments are words on purpose
        seconds "$cli" $arguments "$text" -o "$work/out" >> "$work/cli.$index" ;;
    esac
  done
  seconds "$cli" count "$text" >> "$work/cli.load"
done

printf '%-44s %9s %9s %7s %9s\n' '' window_s cli_s ratio window_MB
for ((run = 0; run < runs; run++)); do
  total=0
  first=$(ls "$work"/window.*."$run" | head -1) # every window run loads the file first
  for label in "read the file" "input box: set text" "input box: show"; do
    total=$(awk -v a="$total" -v b="$(figure "$label" "$first")" 'BEGIN { print a + b }')
  done
  echo "$total"
done | median > "$work/window_median"
awk -v n="load into the input box" -v a="$(cat "$work/window_median")" -v b="$(median < "$work/cli.load")" \
  'BEGIN { printf "%-44s %9.3f %9.3f %7.2f\n", n, a, b, (b > 0 ? a / b : 0) }'
for index in "${!tools[@]}"; do
  IFS='|' read -r name _ <<< "${tools[$index]}"
  [[ -z $only || $name == "$only" ]] || continue
  for ((run = 0; run < runs; run++)); do figure "Start Manipulating: $name" "$work/window.$index.$run"; done | median > "$work/window_median"
  window_mb=$(for ((run = 0; run < runs; run++)); do awk '{ print int($1 / 1024) }' "$work/window_kb.$index.$run"; done | median)
  awk -v n="$name" -v a="$(cat "$work/window_median")" -v b="$(median < "$work/cli.$index")" -v m="$window_mb" \
    'BEGIN { printf "%-44s %9.3f %9.3f %7.2f %9d\n", n, a, b, (b > 0 ? a / b : 0), m }'
done
