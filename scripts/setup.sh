#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, when any is missing:
#   scripts/setup.sh run    building and starting the program (scripts/start.sh)
#   scripts/setup.sh test   also every test, benchmark, fuzz target and the package checks
# Safe to run again: it does nothing once all are there. Without root it
# uses sudo; without sudo it says what to run as root, and stops.
set -euo pipefail

purpose=${1:-test}
run_packages=(
  cmake ninja-build g++ qt6-base-dev fonts-liberation2   # build and run
  libqscintilla2-qt6-dev                                  # the text boxes' editing component
  libicu-dev                                              # Unicode case mapping for the letter case tool
)
test_packages=(
  xvfb xauth                                              # a display for the window on a headless machine
  dbus at-spi2-core python3-pyatspi                       # the screen reader's view of the window, read over AT-SPI
  xdotool                                                 # gives that window the keyboard focus, with no window manager
  cups cups-filters poppler-utils                         # the print test's private print server
  time icu-devtools                                       # bench/side_by_side.sh: /usr/bin/time, uconv
  mawk gawk                                               # bench/side_by_side.sh: the awk peers, each by name
  python3                                                 # column --csv is checked against Python's csv module
  parallel                                                # the command line's test with GNU parallel --pipe
  zsh fish                                                # the completion tests drive each shell's own completion
  man-db groff-base                                       # the manual page test renders the page with warnings on
  dpkg-dev debhelper lintian desktop-file-utils appstream # the Debian packages (dpkg-buildpackage) and their checks
  devscripts                                              # hardening-check on the packaged programs
  debootstrap                                             # a fresh Debian root to install the packages into
  clang libclang-rt-14-dev llvm                           # the fuzz targets; llvm symbolizes their findings
  acl attr                                                # setfacl, setfattr: a replaced file keeps its ACLs and attributes
)
case $purpose in
  run)
    packages=("${run_packages[@]}")
    # start.sh opens a virtual display where there is no real one.
    [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] || packages+=(xvfb xauth)
    ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
((${#missing[@]} > 0)) || exit 0

install="apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  bash -c "$install"
elif command -v sudo > /dev/null; then
  echo "Installing: ${missing[*]}"
  sudo bash -c "$install"
else
  echo "These Debian packages are missing, and installing them needs root. Run as root:" >&2
  echo "  su -c '$install'" >&2
  echo "then run this command again." >&2
  exit 1
fi
