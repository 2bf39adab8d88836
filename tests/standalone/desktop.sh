# Sourced by the standalone scripts: a private virtual display (well away from :0) with a window manager
# that keeps windows at their own size. matchbox would maximise the standalone window and stretch the
# panel past 860 x 404; openbox places it as asked. The screen is tall enough for the preset menu to
# open in full below the readout. Sets xvfb_pid and wm_pid and exports DISPLAY; stop_desktop ends both.
xvfb_pid=""
wm_pid=""

start_desktop()
{
  XVFB_SCREEN="${1:-1280x1024}" source "$(dirname "${BASH_SOURCE[0]}")/../start-xvfb.sh"
  [ -n "$xvfb_pid" ] || return 1
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # The window manager announces itself on the root window; a busy machine may take many seconds.
  local end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

stop_desktop()
{
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait "$wm_pid" "$xvfb_pid" 2>/dev/null
  wm_pid=""
  xvfb_pid=""
}
