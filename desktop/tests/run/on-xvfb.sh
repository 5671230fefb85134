#!/bin/sh
# Runs a test program on a private X server of one 1280 x 800 screen with a
# black root, so that a window's bounds show against it.
exec xvfb-run -a -s "-screen 0 1280x800x24 -br" env QT_QPA_PLATFORM=xcb "$@"
