#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# any is missing. Safe to run again: it does nothing once all are there.
set -euo pipefail

packages=(
  cmake ninja-build g++ qt6-base-dev fonts-liberation2   # build and run
  libqscintilla2-qt6-dev                                  # the text boxes' editing component
  xvfb xauth                                              # a display for `start` on a headless machine
  cups cups-filters poppler-utils                         # the print test's private print server
  libicu-dev                                              # Unicode case mapping for the letter case tool
  time icu-devtools                                       # bench/side_by_side.sh: /usr/bin/time, uconv
  dpkg-dev lintian desktop-file-utils appstream           # the package and its checks
  clang libclang-rt-14-dev                                # the fuzz targets (libFuzzer and the sanitizers)
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
