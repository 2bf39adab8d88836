#!/usr/bin/env bash
# Starts the standalone program under a virtual display with no sound card, checks that it stays up,
# then asks it to quit (SIGINT, which the framework turns into a normal quit) and checks the exit.
set -u
app="$1"
shot="${2:-}"

work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

source "$(dirname "$0")/../start-xvfb.sh"
[ -n "$xvfb_pid" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export HOME="$work/home"
mkdir -p "$HOME"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
sleep 5

if ! kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: the standalone program exited early"; cat "$work/app.log"; exit 1
fi

if command -v xwininfo >/dev/null; then
  if ! xwininfo -root -tree | grep -q '"Orvodeck"'; then
    echo "FAIL: no window named Orvodeck"; xwininfo -root -tree | head -20; exit 1
  fi
fi

if [ -n "$shot" ] && command -v /usr/bin/import >/dev/null; then
  /usr/bin/import -window root "$shot" 2>/dev/null || true
fi

kill -INT "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: the standalone program did not quit"; kill -9 "$app_pid"; exit 1
fi
wait "$app_pid"; rc=$?
if [ "$rc" -ne 0 ]; then
  echo "FAIL: exit status $rc"; cat "$work/app.log"; exit 1
fi
if [ ! -s "$HOME/.config/Orvodeck.settings" ]; then
  echo "FAIL: no settings file written"; ls -la "$HOME/.config" 2>/dev/null; exit 1
fi
echo "standalone: started, stayed up, quit cleanly"
