#!/bin/sh
# Runs a test program on a private X server with two screens of different
# sizes, so that screenshots are taken per screen as on a real desk.
exec xvfb-run -a -s "-screen 0 640x480x24 -screen 1 320x240x24" env QT_QPA_PLATFORM=xcb "$@"
