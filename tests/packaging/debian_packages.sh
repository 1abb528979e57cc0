#!/usr/bin/env bash
# Builds the source package and the two binary packages the Debian way
# (dpkg-buildpackage in a copy of the tree), checks their files, dependencies, hardening and lintian, then
# installs each into a fresh Debian root as a user would, uses it, and purges
# it.
#   tests/packaging/debian_packages.sh WORK_FOLDER
# WORK_FOLDER is emptied first. The fresh root (debootstrap's minimal
# system, from the machine's own mirror) is made once and kept, with the
# packages that installs into it download, in LEXIWEAVE_TEST_ROOT_CACHE
# (default ~/.cache/lexiweave/test-root). Needs root, for chroot.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
work=$(realpath -m "$1")
cache=${LEXIWEAVE_TEST_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lexiweave/test-root}
source "$here/completion_check.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "the fresh root needs root (chroot and mounts)"

rm -rf "$work"
mkdir -p "$work"
version=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
tree=$work/lexiweave-${version%-*}

# The tree as a fresh clone has it, with the changes not yet committed.
mkdir "$tree"
git -C "$source_tree" ls-files -z -co --exclude-standard |
  (cd "$source_tree" && tar --null --ignore-failed-read -cf - -T - 2>/dev/null) | tar -xf - -C "$tree"

# The source package too: its upstream tarball is the tree without debian/.
tar -C "$work" --exclude="${tree##*/}/debian" -czf "$work/lexiweave_${version%-*}.orig.tar.gz" "${tree##*/}"

# The test command runs every test itself: the package build leaves them out.
jobs=$(nproc)
((jobs <= 6)) || jobs=6
started=$SECONDS
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc > "$work/build.log" 2>&1) ||
  { tail -40 "$work/build.log"; fail "dpkg-buildpackage"; }
echo "dpkg-buildpackage: $((SECONDS - started)) s"
cli_deb=$work/lexiweave-cli_${version}_$arch.deb
window_deb=$work/lexiweave_${version}_$arch.deb
changes=$work/lexiweave_${version}_$arch.changes

# Entries as paths, links shown as "path -> target".
files_of() { dpkg-deb -c "$1" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | sort; }
diff -u "$here/lexiweave-cli.files" <(files_of "$cli_deb") || fail "lexiweave-cli's files differ"
diff -u "$here/lexiweave.files" <(files_of "$window_deb") || fail "lexiweave's files differ"

# What a package linking the window's libraries would pull in.
window_stack='^(libqt6(gui|widgets|printsupport|opengl|dbus)|libqscintilla|libx11|libxcb|libxkb|libgl1|libglx|libglvnd|libegl|libopengl|libgbm|mesa|libllvm|libwayland|libdrm|systemd|libsystemd|libudev|dbus)'
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
[[ $cli_depends == *libqt6core6* && $cli_depends == *libicu* ]] || fail "lexiweave-cli's dependencies: $cli_depends"
if tr ',' '\n' <<< "$cli_depends" | sed 's/^ *//' | grep -E "$window_stack"; then
  fail "lexiweave-cli depends on the window's libraries: $cli_depends"
fi
window_depends=$(dpkg-deb -f "$window_deb" Depends)
[[ $window_depends == *"lexiweave-cli (= $version)"* && $window_depends == *libqt6widgets6* ]] ||
  fail "lexiweave's dependencies: $window_depends"

contents=$work/contents
mkdir "$contents"
dpkg-deb -x "$cli_deb" "$contents"
dpkg-deb -x "$window_deb" "$contents"
# Debian 12's C library start files carry no control-flow protection mark,
# so no program on it can have one: that check alone is left out.
for program in "$contents"/usr/lib/lexiweave/*; do
  [[ $(head -c 4 "$program") == $'\x7fELF' ]] || continue
  hardening-check --nocfprotection --quiet "$program" || fail "hardening of ${program#"$contents"}"
done
desktop-file-validate "$contents"/usr/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --pedantic --no-net "$contents"/usr/share/metainfo/*.metainfo.xml || fail "AppStream data"

status=0
lintian -I --pedantic --tag-display-limit 0 "$changes" > "$work/lintian" 2> "$work/lintian.errors" || status=$?
if grep -E '^[A-Z]: ' "$work/lintian"; then
  fail "lintian -I --pedantic reports tags (the overrides: debian/*lintian-overrides)"
fi
((status == 0)) || { cat "$work/lintian.errors"; fail "lintian ended with status $status"; }
echo "lintian -I --pedantic: no tag"

# The fresh root.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
base=$cache/$codename-minbase.tar
mkdir -p "$cache/archives/partial"
if [[ ! -f $base ]]; then
  mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
    awk -v release="$codename" '$2 == release { print $1; exit }')
  [[ -n $mirror ]] || fail "no mirror of $codename in the machine's apt sources"
  debootstrap --variant=minbase --cache-dir="$cache/archives" "$codename" "$work/base" "$mirror" \
    > "$work/debootstrap.log" 2>&1 || { tail -20 "$work/debootstrap.log"; fail "debootstrap"; }
  tar -C "$work/base" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$work/base"
fi
root=$work/root
mkdir "$root"
tar -C "$root" -xf "$base"
apt-get indextargets --format 'deb $(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' | sort -u \
  > "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$cli_deb" "$window_deb" "$root/tmp/"

# A command in the root, with a clean environment and the root's own /proc;
# downloaded packages stay in the cache for the next run.
in_root() {
  unshare --mount --fork sh -c 'root=$1 archives=$2; shift 2
    mount -t proc proc "$root/proc" && mount --bind "$archives" "$root/var/cache/apt/archives" &&
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"' \
    sh "$root" "$cache/archives" "$@"
}
installed_packages() { in_root dpkg-query -W -f '${Package}\n' | sort; }
apt_in_root() { in_root apt-get -q -y -o Dpkg::Use-Pty=0 "$@" >> "$work/apt.log" 2>&1 || { tail -30 "$work/apt.log"; fail "apt-get $*"; }; }

apt_in_root update
apt_in_root install --no-install-recommends man-db # to read the manual page; no dependency of ours
before=$(installed_packages)

# The command line alone: what apt brings without and with recommended packages.
bare=$(in_root apt-get install -s --no-install-recommends "/tmp/${cli_deb##*/}" | grep -c '^Inst [^ ]* (')
apt_in_root install "/tmp/${cli_deb##*/}"
with_cli=$(installed_packages)
cli_new=$(comm -13 <(echo "$before") <(echo "$with_cli"))
if grep -E "$window_stack" <<< "$cli_new"; then fail "installing lexiweave-cli brought the window's libraries"; fi
echo "lexiweave-cli: $(wc -l <<< "$cli_new") packages installed with it, $bare without recommended ones:" $cli_new

check_command_line() {
  [[ $(in_root sh -c "printf 'b\na\n' | lexiweave-cli sort") == $'a\nb' ]] || fail "lexiweave-cli sort"
  [[ $(in_root sh -c "printf 'cr\303\250me br\303\273l\303\251e' | lexiweave-cli --exact remove-accents") == "creme brulee" ]] ||
    fail "lexiweave-cli --exact remove-accents"
}
check_command_line
in_root man -P cat lexiweave-cli 2>/dev/null | grep -q '^NAME' || fail "man lexiweave-cli"
mkdir "$root/tmp/texts" && touch "$root/tmp/texts/Sample.txt"
check_completion /usr/share/bash-completion/completions/lexiweave-cli /tmp/texts in_root

apt_in_root install "/tmp/${window_deb##*/}"
with_window=$(installed_packages)
echo "lexiweave: $(comm -13 <(echo "$with_cli") <(echo "$with_window") | wc -l) more packages"
[[ -f $root/usr/share/lexiweave/Sample.txt ]] || fail "no sample text"
# It starts: still running when stopped after a few seconds.
status=0
in_root sh -c 'QT_QPA_PLATFORM=offscreen timeout 5 lexiweave' > "$work/window.log" 2>&1 || status=$?
((status == 124)) || { cat "$work/window.log"; fail "the window ended at once (status $status)"; }

# Purged, a package leaves no file of its own, and no folder that no other
# package holds.
purge_leaves_nothing() {
  local package=$1 paths path
  paths=$(in_root dpkg-query -L "$package")
  apt_in_root purge "$package"
  while read -r path; do
    [[ $path == /. ]] && continue
    [[ -e $root$path || -L $root$path ]] || continue
    [[ -d $root$path && ! -L $root$path ]] && in_root dpkg-query -S "$path" > /dev/null 2>&1 && continue
    fail "purging $package left $path"
  done <<< "$paths"
}
purge_leaves_nothing lexiweave
check_command_line
purge_leaves_nothing lexiweave-cli
apt_in_root autoremove --purge
[[ $(installed_packages) == "$before" ]] || fail "purged, the root does not hold what it held before"
echo "1 passed, 0 failed"
