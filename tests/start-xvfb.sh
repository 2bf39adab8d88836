# Sourced by the display scripts: starts Xvfb on a free display well away from :0 (the framework
# falls back to :0 when DISPLAY is unset, so a server there would be found by every other test)
# and exports DISPLAY. Sets xvfb_pid.
xvfb_pid=""
for n in $(shuf -i 100-999 -n 50); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$n"
    break
  fi
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
