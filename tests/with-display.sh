#!/usr/bin/env bash
# Runs a command on a private virtual display with a window manager (this framework's windows need
# one), then tears both down. Exit status: the command's.
set -u
work=$(mktemp -d)
source "$(dirname "$0")/start-xvfb.sh"
if [ -z "$xvfb_pid" ]; then echo "Xvfb did not start"; exit 1; fi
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
