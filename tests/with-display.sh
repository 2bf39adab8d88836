#!/usr/bin/env bash
# Runs a command on a private virtual display with a window manager (this framework's windows need
# one), then tears both down. Exit status: the command's.
set -u
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then echo "Xvfb did not start"; kill "$xvfb_pid" 2>/dev/null; exit 1; fi
export DISPLAY=":$(cat "$work/display")"
export HOME="$work/home"
mkdir -p "$HOME"
matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 &
wm_pid=$!
sleep 0.5
"$@"
rc=$?
kill "$wm_pid" "$xvfb_pid" 2>/dev/null
wait 2>/dev/null
rm -rf "$work"
exit $rc
