#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack and checks what
# it holds: the file list, computed dependencies, and lintian without errors.
set -euo pipefail
build=$1
expected=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log") || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(echo "$out"/lexiweave_*.deb)
[[ -f $deb ]] || fail "no package made"

# Entries as paths, links shown as "path -> target".
dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | sort > "$out/files"
if ! diff -u "$expected" "$out/files"; then
  fail "the package's files differ from $expected"
fi

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6core6* && $depends == *libqt6widgets6* ]] || fail "dependencies not computed: $depends"

lintian --tag-display-limit 0 "$deb" 2>/dev/null > "$out/lintian" || true
cat "$out/lintian"
if grep -q '^E:' "$out/lintian"; then
  fail "lintian reports errors"
fi
echo "1 passed, 0 failed"
