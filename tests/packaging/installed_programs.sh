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
source "$here/completion_check.sh"
check_completion "$usr/share/bash-completion/completions/lexiweave-cli" "$usr/share/lexiweave"
[[ -f $usr/share/zsh/vendor-completions/_lexiweave-cli && -f $usr/share/fish/vendor_completions.d/lexiweave-cli.fish ]] \
  || fail "no zsh or fish completion"

desktop-file-validate "$usr"/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --pedantic --no-net "$usr"/share/metainfo/*.metainfo.xml > /dev/null || fail "AppStream metadata"
echo "1 passed, 0 failed"
