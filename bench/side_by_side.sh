#!/usr/bin/env bash
# Times every lexiweave-cli tool as a whole process, file to file, beside the
# classic command that does the same job on the same text. Ours and the peer
# run alternately; the table shows median seconds, median peak memory and the
# ratio ours/theirs of the medians.
#
#   bench/side_by_side.sh [--lines N] [--runs N] [--one-line] [--only TOOL[,TOOL...]] [--cli PROGRAM]
#                         [--large] [--large-mb N] [--memory SIZE] [--growth N[,N...]] [--discard]
#
# More rows time the file routines alone beside `cat`: "read" loads the
# text as the window does, "read-write" loads it and saves it again
# (lexiweave_bench_files, built with the benchmarks beside lexiweave-cli's
# build). A save reaches the disk before it replaces the old file, which
# `cat > file` does not wait for: "read-write-synced" has the peer sync its
# copy too.
#
# The small-input rows run each command on 1,000 files of about 2 KB, cut
# from the same text, one process a file: what a script that converts many
# small files pays, start-up and tear-down included.
#
# Two more rows time sort's worst cases beside `LC_ALL=C sort`, each on a
# text of its own: "sort-equal" 200,000 equal lines of 1,000 characters,
# "sort-shared-prefix" 50,000 lines that share their first 4,000 characters.
#
# With --large, more rows sort and dedupe a text larger than the budget
# given by --memory (default 1G) beside `LC_ALL=C sort -S SIZE` and
# `mawk '!seen[$0]++'`: "sort-large" and "dedupe-large", and
# "sort-large-default" with our default budget (a quarter of the memory)
# beside `sort -S 25%`, on a text of --large-mb megabytes (default 5000)
# made once by the same generator. Their outputs are compared by checksum
# (the peer's sort without its empty lines, which sort leaves out, and its
# dedupe without an empty first line). The text, the temporary files and
# both results need about 4.5 times its size in $TMPDIR: check `df -h` first.
#
# With --growth 10,100 every row that runs is run again on the text made 10
# and 100 times longer (copies of it, one after another: 500 MB and 5 GB by
# default), named "TOOL x10"; the last column then gives each row's seconds
# per MB over the first row's, which stays near 1 when the time grows in
# line with the text. The copies need their size twice over in $TMPDIR.
#
# With --discard the results go to /dev/null instead of a file (but those
# of the -large rows, whose checksums are compared): the times then leave
# out the disk, which sets the pace of the rows that write gigabytes once
# the kernel holds as many unwritten pages as it will.
#
# The text: N lines (default 1,000,000, about 50 MB of UTF-8) of mixed
# length, about 30 % of them repeats, with accented and non-Latin letters and
# comma-separated fields; --one-line removes its line breaks. It is the same
# on every machine, whichever awk it has.
#
# The awk peers are named: mawk, and gawk as rows of their own where it is
# installed. The peers' versions are printed first.
set -euo pipefail
cd "$(dirname "$0")/.."

lines=1000000
runs=5
one_line=0
only=""
cli=build/release/bin/lexiweave-cli
large=0
large_mb=5000
memory=1G
growth=""
discard=0
while (($#)); do
  case $1 in
    --lines) lines=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --one-line) one_line=1; shift ;;
    --discard) discard=1; shift ;;
    --only) only=$2; shift 2 ;;
    --cli) cli=$2; shift 2 ;;
    --large) large=1; shift ;;
    --large-mb) large_mb=$2; shift 2 ;;
    --memory) memory=$2; shift 2 ;;
    --growth) growth=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
cli=$(realpath "$cli")
[[ -x $cli ]] || { echo "no program at $cli: build it first (scripts/start.sh builds build/release)" >&2; exit 2; }
files=$(realpath -m "$(dirname "$cli")/../bench/lexiweave_bench_files")
[[ -x $files ]] || echo "no $files (configure with -DLEXIWEAVE_BENCHMARKS=ON): the read rows are left out" >&2
for tool in /usr/bin/time uconv mawk perl; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
text=$work/text.txt

# The generated text of $1 lines, to standard output. A fixed seed: every
# run measures the same text. Made by perl, whose rand() is the same
# drand48 on every machine (awk's differs between mawk and gawk), working
# in bytes as the text's UTF-8 stands.
generate() {
  perl -e 'srand(20261216);
    my @w = split / /, "alpha Beta crème brûlée São Łódź naïve Straße Ελλάδα Москва 東京 the quick brown fox jumps 10 9 end. Ärger café ÆØÅ x";
    my $n = @w;
    my ($pool, @line) = (0);
    for (my $i = 0; $i < $ARGV[0]; $i++) {
      my $r = rand();
      if ($pool > 0 && $r < 0.30) { print $line[int(rand() * $pool)], "\n"; next }
      if ($r < 0.32) { print "\n"; next }
      if ($r < 0.33) { print "   \n"; next }
      my $k = 1 + int(rand() * 15);
      my $s = $w[int(rand() * $n)];
      for (my $j = 1; $j < $k; $j++) { $s .= (rand() < 0.2 ? "," : " ") . $w[int(rand() * $n)] }
      if ($pool < 5000) { $line[$pool++] = $s } else { $line[int(rand() * 5000)] = $s }
      print $s, "\n";
    }' "$1"
}
generate "$lines" > "$text"
if ((one_line)); then
  tr -d '\n' < "$text" > "$work/one.txt"
  mv "$work/one.txt" "$text"
fi
# The column tool stops at a line without the column (where cut passes the
# line on): it and its peer take the lines that have a comma, without the
# last line break, after which the tools count one more, empty line.
grep , "$text" | head -c -1 > "$work/columns.txt" || true
small=$work/small
mkdir "$small"
head -c 3000000 "$text" | split -C 2048 -a 4 - "$small/"
find "$small" -type f | sort | tail -n +1001 | xargs -r rm
# The sort rows' texts, made only when their rows run.
equal=$work/equal.txt
prefixed=$work/prefixed.txt
runs_row() { [[ -z $only || ,$only, == *,"$1",* ]]; }
if runs_row sort-equal; then
  perl -e 'print "x" x 1000, "\n" for 1 .. 200000' > "$equal"
fi
if runs_row sort-shared-prefix; then
  perl -e 'srand(20261217); print "p" x 4000, int(rand() * 1000000000), "\n" for 1 .. 50000' > "$prefixed"
fi
large_text=$work/large.txt
if ((large)); then
  # About 50 bytes a line, as the 1,000,000-line text.
  generate $((large_mb * 20000)) > "$large_text"
  echo "large text: $(wc -c < "$large_text") bytes; --memory $memory"
fi
# The peers' own versions, as they say them.
for peer in sort grep sed cut wc fold paste tr uconv; do
  echo "$peer: $("$peer" --version 2>&1 | head -n 1)"
done
echo "mawk: $(mawk -W version 2>&1 | head -n 1)"
command -v gawk > /dev/null && echo "gawk: $(gawk --version | head -n 1)"
echo "text: $(wc -l < "$text") line breaks, $(wc -c < "$text") bytes, $(wc -m < "$text") characters; $runs runs each$( ((discard)) && echo "; results to /dev/null")"

# name | our command | the peer's command (each run by sh: the text in $T,
# its lines with a comma in $COLUMNS, the small files in $SMALL, the sort
# rows' texts in $EQUAL and $PREFIXED, our programs in $CLI and $FILES, a
# scratch folder in $W)
pairs=(
  "sort|\"\$CLI\" sort \"\$T\"|LC_ALL=C sort \"\$T\""
  "sort-equal|\"\$CLI\" sort \"\$EQUAL\"|LC_ALL=C sort \"\$EQUAL\""
  "sort-shared-prefix|\"\$CLI\" sort \"\$PREFIXED\"|LC_ALL=C sort \"\$PREFIXED\""
  "dedupe|\"\$CLI\" dedupe \"\$T\"|mawk '!seen[\$0]++' \"\$T\""
  "number|\"\$CLI\" number \"\$T\"|mawk '{print NR \$0}' \"\$T\""
  "remove-empty|\"\$CLI\" remove-empty \"\$T\"|grep -v '^ *\$' \"\$T\""
  "remove-containing|\"\$CLI\" remove-containing --containing fox \"\$T\"|grep -vF fox \"\$T\""
  "column|\"\$CLI\" column --delimiter , --column 1 \"\$COLUMNS\"|cut -d, -f2 \"\$COLUMNS\""
  "count|\"\$CLI\" count \"\$T\"|wc -m -w -l \"\$T\""
  "break-every|\"\$CLI\" break-every --every 40 \"\$T\"|fold -w 40 \"\$T\""
  "break-after|\"\$CLI\" break-after --after , \"\$T\"|sed 's/,/,\\n/g' \"\$T\""
  "prefix-suffix|\"\$CLI\" prefix-suffix --prefix [ --suffix ] \"\$T\"|sed 's/^/[/;s/\$/]/' \"\$T\""
  "remove-line-breaks|\"\$CLI\" remove-line-breaks \"\$T\"|tr -d '\\n' < \"\$T\""
  "merge|\"\$CLI\" merge --second \"\$T\" \"\$T\"|paste -d '\\n' \"\$T\" \"\$T\""
  "compare|\"\$CLI\" compare --second \"\$T\" \"\$T\"|mawk -v s=\"\$T\" '{ if ((getline b < s) <= 0) exit } \$0 \"\" == b \"\" { printf \"%s%d\", (n++ ? \",\" : \"Identical lines: \"), NR - 1 } END { if (n) print \"\" }' \"\$T\""
  "case|\"\$CLI\" case --to upper \"\$T\"|uconv -x Any-Upper < \"\$T\""
  "remove-accents|\"\$CLI\" remove-accents \"\$T\"|uconv -x '::NFD; ::[:Nonspacing Mark:] Remove; ::NFC;' < \"\$T\""
  "small-sort|for f in \"\$SMALL\"/*; do \"\$CLI\" sort \"\$f\"; done|for f in \"\$SMALL\"/*; do LC_ALL=C sort \"\$f\"; done"
  "small-remove-accents|for f in \"\$SMALL\"/*; do \"\$CLI\" remove-accents \"\$f\"; done|for f in \"\$SMALL\"/*; do uconv -x '::NFD; ::[:Nonspacing Mark:] Remove; ::NFC;' < \"\$f\"; done"
)
if ((large)); then
  pairs+=(
    "sort-large|\"\$CLI\" sort --memory \$MEMORY \"\$LARGE\"|LC_ALL=C sort -S \$MEMORY \"\$LARGE\""
    "sort-large-default|\"\$CLI\" sort \"\$LARGE\"|LC_ALL=C sort -S 25% \"\$LARGE\""
    "dedupe-large|\"\$CLI\" dedupe --memory \$MEMORY \"\$LARGE\"|mawk '!seen[\$0]++' \"\$LARGE\""
  )
fi
# The awk peers are mawk, Debian's default awk; gawk, where installed, has
# rows of its own beside them ("dedupe-gawk"), whichever one `awk` names.
if command -v gawk > /dev/null; then
  for pair in "${pairs[@]}"; do
    IFS='|' read -r name ours peer <<< "$pair"
    [[ $peer == mawk\ * ]] && pairs+=("$name-gawk|$ours|g${peer#m}")
  done
fi
if [[ -x $files ]]; then
  pairs+=(
    "read|\"\$FILES\" \"\$T\"|cat \"\$T\" > /dev/null"
    "read-write|\"\$FILES\" \"\$T\" \"\$W/copy.txt\"|cat \"\$T\" > \"\$W/copy.txt\""
    "read-write-synced|\"\$FILES\" \"\$T\" \"\$W/copy.txt\"|cat \"\$T\" > \"\$W/copy.txt\" && sync \"\$W/copy.txt\""
  )
fi

# One timed run: prints "seconds peak-KiB". The clock is read around it
# (GNU time gives only hundredths; the fastest peers take a few of those).
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/time" sh -c "$1" > "${2:-$work/out}" 2>/dev/null || true
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))e-6 $(tail -n 1 "$work/time")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-20s %9s %9s %7s %9s %9s  %s\n' tool ours_s peer_s ratio ours_MB peer_MB peer
export T=$text COLUMNS=$work/columns.txt SMALL=$small EQUAL=$equal PREFIXED=$prefixed CLI=$cli FILES=$files W=$work
export LARGE=$large_text MEMORY=$memory
# Times one row and prints it; $1 its name, $2 our command, $3 the peer's,
# $4 (for growth rows) the seconds per MB of its first size.
run_row() {
  local name=$1 ours=$2 peer=$3 base=${4:-}
  : > "$work/ours"; : > "$work/peer"
  local ours_out=$work/ours.out peer_out=$work/peer.out
  ((discard)) && [[ $name != *-large* ]] && ours_out=/dev/null peer_out=/dev/null
  timed "$ours" "$ours_out" > /dev/null; timed "$peer" "$peer_out" > /dev/null # warm-up
  for ((i = 0; i < runs; i++)); do
    timed "$ours" "$ours_out" >> "$work/ours"
    timed "$peer" "$peer_out" >> "$work/peer"
  done
  if [[ $name == *-large* ]]; then
    # Our tools' rules: sort leaves out empty lines, and dedupe's first line,
    # written into the empty Results box, vanishes when it is empty.
    [[ $name == sort-large* ]] && grep -v '^$' "$work/peer.out" > "$work/peer.kept" && mv "$work/peer.kept" "$work/peer.out"
    [[ $name == dedupe-large* ]] && sed '1{/^$/d}' "$work/peer.out" > "$work/peer.kept" && mv "$work/peer.kept" "$work/peer.out"
    same=$([[ $(cksum < "$work/ours.out") == $(cksum < "$work/peer.out") ]] && echo same || echo DIFFERENT)
    echo "$name: checksums $same"
  fi
  rm -f "$work/ours.out" "$work/peer.out"
  ours_s=$(cut -d' ' -f1 "$work/ours" | median); peer_s=$(cut -d' ' -f1 "$work/peer" | median)
  ours_kb=$(cut -d' ' -f2 "$work/ours" | median); peer_kb=$(cut -d' ' -f2 "$work/peer" | median)
  per_mb=$(awk -v a="$ours_s" -v bytes="$(wc -c < "$T")" 'BEGIN { printf "%.6f", a / (bytes / 1e6) }')
  [[ -n $base ]] && peer="$(awk -v a="$per_mb" -v b="$base" 'BEGIN { printf "%.2f", a / b }') x the seconds per MB of the first size"
  # The peer's command through the environment: awk -v would expand its backslashes.
  PEER=$peer awk -v n="$name" -v a="$ours_s" -v b="$peer_s" -v am="$ours_kb" -v bm="$peer_kb" 'BEGIN {
    printf "%-20s %9.4f %9.4f %7.2f %9.1f %9.1f  %s\n", n, a, b, (b > 0 ? a / b : 0), am / 1024, bm / 1024, ENVIRON["PEER"] }'
}

declare -A first_per_mb
for pair in "${pairs[@]}"; do
  IFS='|' read -r name ours peer <<< "$pair"
  runs_row "$name" || continue
  run_row "$name" "$ours" "$peer"
  first_per_mb[$name]=$per_mb
done

# The growth rows: the same commands on copies of the texts.
base_text=$text base_columns=$work/columns.txt
for factor in ${growth//,/ }; do
  for ((k = 0; k < factor; k++)); do cat "$base_text"; done > "$work/grown.txt"
  for ((k = 0; k < factor; k++)); do cat "$base_columns"; echo; done | head -c -1 > "$work/grown-columns.txt"
  echo "x$factor: $(wc -c < "$work/grown.txt") bytes"
  export T=$work/grown.txt COLUMNS=$work/grown-columns.txt
  for pair in "${pairs[@]}"; do
    IFS='|' read -r name ours peer <<< "$pair"
    runs_row "$name" && [[ $name != small-* && $name != *-large* ]] || continue
    run_row "$name x$factor" "$ours" "$peer" "${first_per_mb[$name]}"
  done
  rm -f "$work/grown.txt" "$work/grown-columns.txt"
done
