#!/usr/bin/env bash
# Starts the window as a desktop session would for a screen reader: a virtual
# display, a session bus, the accessibility bus with its registry; then reads
# the window over AT-SPI from another process (screen_reader_view.py).
#
#   run.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")

if [[ -z ${LEXIWEAVE_SESSION_STARTED:-} ]]; then
  export LEXIWEAVE_SESSION_STARTED=1
  exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  # The window first, the display and the buses it uses after it.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display itself and says which: tests started side
# by side never take the same one. A screen larger than the window, which
# opens centred, whole.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)

# The window's own settings, with the tool the test starts from.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Tarnwick" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\nOperation=9\n' > "$XDG_CONFIG_HOME/Tarnwick/Lexiweave Software.conf"

# Qt speaks AT-SPI once it is asked to, as a screen reader's session asks.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
pids+=($!)

# Debian's python3-pyatspi is built for Debian's own Python.
/usr/bin/python3 "$here/screen_reader_view.py"
