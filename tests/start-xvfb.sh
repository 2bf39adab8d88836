# Sourced by the display scripts: starts Xvfb on a free display well away from :0 (the framework
# falls back to :0 when DISPLAY is unset, so a server there would be found by every other test)
# and exports DISPLAY. XVFB_SCREEN sets the screen size. Sets xvfb_pid.
xvfb_pid=""
for n in $(shuf -i 100-999 -n 50); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1280x800}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  # Two scripts may pick the same number at once: the display is ours only if the server that holds
  # its lock is the one started here.
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' < "/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$xvfb_pid" 2>/dev/null && [ "$(tr -d ' \n' < "/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
    export DISPLAY=":$n"
    break
  fi
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
