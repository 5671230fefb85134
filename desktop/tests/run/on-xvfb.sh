#!/bin/sh
# Runs a test program on a private X server of one 1280 x 800 screen with a
# black root, so that a window's bounds show against it.
#
# The server picks its own display number and reports it once it listens
# (-displayfd): servers started side by side never try the same number, as
# xvfb-run's guess from the lock files can. Clients get in with a cookie of
# this run's own; the server reads the cookie whatever display it is filed
# under.
set -eu
dir=$(mktemp -d "${TMPDIR:-/tmp}/on-xvfb-XXXXXX")
server=""
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cookie=$(mcookie)
: >"$dir/server"
: >"$dir/client"
xauth -q -f "$dir/server" add :0 . "$cookie"
mkfifo "$dir/display"
Xvfb -displayfd 3 -auth "$dir/server" -nolisten tcp -screen 0 1280x800x24 -br \
  3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
# The server writes its number when it is ready; a server that fails
# closes the pipe without a word.
number=""
read -r number <"$dir/display" || true
if [ -z "$number" ]; then
  echo "on-xvfb.sh: the X server did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
xauth -q -f "$dir/client" add ":$number" . "$cookie"

status=0
DISPLAY=":$number" XAUTHORITY="$dir/client" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit $status
