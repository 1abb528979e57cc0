#!/usr/bin/env bash
# Installs the build into a temporary folder (DESTDIR, never the machine
# itself), then runs the installed lexiweave-cli and its converter from
# another folder, through the link on PATH, and validates the desktop files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR=$dest cmake --install "$build" --prefix /usr > /dev/null
usr=$dest/usr
cd "$dest"

fail() { echo "FAIL: $*" >&2; exit 1; }

[[ -L $usr/bin/lexiweave && -L $usr/bin/lexiweave-cli ]] || fail "no links on PATH"
for file in lib/lexiweave/lexiweave lib/lexiweave/lexiweave-cli lib/lexiweave/Dediacrit share/lexiweave/Sample.txt; do
  [[ -f $usr/$file ]] || fail "missing $file"
done

list=$(PATH=$usr/bin:$PATH lexiweave-cli --list)
[[ $list == *"sort                Sort Text Lines"* ]] || fail "--list printed: $list"
accents=$(printf 'crème brûlée' | PATH=$usr/bin:$PATH lexiweave-cli remove-accents --exact)
[[ $accents == "creme brulee" ]] || fail "the installed converter gave: $accents"

# Completion, as a bash started with the installed script offers it.
completion=$usr/share/bash-completion/completions/lexiweave-cli
source "$here/completion_check.sh"
check_completion "$completion" "$usr/share/lexiweave"
# A file name with spaces, a quote and $ is one word; values after --opt=.
words_line() {
  bash --norc -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _lexiweave_cli
    printf "%s|" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
mkdir names && touch "names/my file's \$x.txt" && cd names
[[ $(words_line lexiweave-cli sort my) == "my file's \$x.txt|" ]] || fail "a file name with spaces: $(words_line lexiweave-cli sort my)"
[[ $(words_line lexiweave-cli sort --second my) == "my file's \$x.txt|" ]] || fail "an option's file name"
cd ..
[[ $(words_line lexiweave-cli case --to = u) == "upper|" ]] || fail "--to=: $(words_line lexiweave-cli case --to = u)"
[[ $(words_line lexiweave-cli case --to =) == "upper|lower|" ]] || fail "--to= alone"
[[ $(words_line lexiweave-cli sort --encoding = utf-16) == "utf-16le|utf-16be|" ]] || fail "--encoding="
[[ $(words_line lexiweave-cli --line-breaks = lf sort --ex) == "--exact|" ]] || fail "the tool after --opt=value"
# fish, as its own completion offers the installed script's words.
fish_line() {
  (cd names && fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$usr/share/fish/vendor_completions.d/lexiweave-cli.fish" "$1" \
    | cut -f1 | tr '\n' '|')
}
[[ $(fish_line "lexiweave-cli col") == "column|" ]] || fail "fish: tool names: $(fish_line "lexiweave-cli col")"
[[ $(fish_line "lexiweave-cli column --del") == "--delimiter|" ]] || fail "fish: a tool's options"
[[ $(fish_line "lexiweave-cli case --to=u") == "--to=upper|" ]] || fail "fish: an option's values"
[[ $(fish_line "lexiweave-cli sort my") == "my file's \$x.txt|" ]] || fail "fish: a file name: $(fish_line "lexiweave-cli sort my")"
# zsh, as its own completion system offers the installed script's words.
zsh_line() {
  (cd names && timeout 30 zsh -f "$here/zsh_completion.zsh" "$usr/share/zsh/vendor-completions" "$1")
}
offers() { [[ "|$(zsh_line "$1")|" == *"|$2|"* ]]; }
offers "lexiweave-cli col" column || fail "zsh: tool names: $(zsh_line "lexiweave-cli col")"
offers "lexiweave-cli column --del" --delimiter || fail "zsh: a tool's options: $(zsh_line "lexiweave-cli column --del")"
offers "lexiweave-cli case --to=u" upper || fail "zsh: an option's values: $(zsh_line "lexiweave-cli case --to=u")"
offers "lexiweave-cli sort my" "my file's \$x.txt" || fail "zsh: a file name: $(zsh_line "lexiweave-cli sort my")"
[[ -f $usr/share/zsh/vendor-completions/_lexiweave-cli && -f $usr/share/fish/vendor_completions.d/lexiweave-cli.fish ]] \
  || fail "no zsh or fish completion"

# The manual page renders at 80 columns without a warning.
warnings=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/lexiweave-cli.1.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man page: $warnings"

desktop-file-validate "$usr"/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --pedantic --no-net "$usr"/share/metainfo/*.metainfo.xml > /dev/null || fail "AppStream metadata"
echo "1 passed, 0 failed"
