#!/usr/bin/env bash
# The standalone program's front panel under real input: clicks, a knob drag and key presses sent
# through the X server (xdotool) to the program running on a virtual display with a window manager.
# Each effect is checked in the program's own state: the program is closed through its window's close
# button, which makes it write the plug-in state into its settings file, and that state is decoded.
# The next run starts from that file, as a user's next session would. Screenshots of the panel go to
# the folder given as the third argument.
#
# usage: panel.sh <standalone program> <settings state decoder> <screenshot folder>
set -u
app="$1"
decode="$2"
shots="$3"
here="$(cd "$(dirname "$0")" && pwd)"

work=$(mktemp -d)
app_pid=""
failures=0
trap '[ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null; stop_desktop; rm -rf "$work"' EXIT

source "$here/desktop.sh"
export HOME="$work/home" # the program's settings file and the window manager's files
mkdir -p "$HOME/.config" "$shots"
start_desktop 1280x1024 || { echo "FAIL: no virtual display with a window manager"; exit 1; }
settings="$HOME/.config/Orvodeck.settings"

# The window near the top of the screen, so the full preset menu fits below the readout.
cat >"$settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="windowX" val="40"/>
  <VALUE name="windowY" val="20"/>
</PROPERTIES>
EOF

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Panel layout at 860 x 404 (panel coordinates of the centres).
HALL="80 251"; PLATE="192 251"; SLAP="304 251"; DOUBLE="192 295"; DETAIL="304 295"
PREV="487 48"; NEXT="523 48"; READOUT="642 48"; NIGHT="791 48"
MIX_X=697; MIX_Y=262 # the knob face of MIX, above its value box
OUTPUT_FACE="787 262"

# Starts the program, waits for its window and for the panel to be revealed; sets win, wx, wy, ww, wh
# (the window) and px, py (the panel's top left on the screen).
start_app()
{
  "$app" >>"$work/app.log" 2>&1 &
  app_pid=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Orvodeck$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "FAIL: no Orvodeck window"; cat "$work/app.log"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$win" | sed 's/^/w/')"
  wx=$wX; wy=$wY; ww=$wWIDTH; wh=$wHEIGHT
  # The panel sits at the bottom of the window's content, inside a 1-pixel border.
  px=$((wx + (ww - 860) / 2)); py=$((wy + wh - 1 - 404))
  [ "$ww" -eq 862 ] || fail "window is ${ww} wide, expected the 860-pixel panel plus its border"
  # The cover, one flat colour, goes once the fonts are warm (at the latest after 1.5 s).
  local spread=0
  for _ in $(seq 60); do
    spread=$(import -window root -crop "860x404+${px}+${py}" +repage png:- 2>/dev/null |
               convert png:- -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null)
    awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }' && break
    sleep 0.1
  done
  awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }' || { echo "FAIL: the panel stayed covered"; exit 1; }
  sleep 0.3
}

# Closes the window as a user does (its close button), which stores the plug-in state; waits for the exit.
quit_app()
{
  xdotool mousemove --sync $((wx + ww - 18)) $((wy + 14)) click 1
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: the program did not quit from its close button"; kill -9 "$app_pid"; exit 1
  fi
  wait "$app_pid"; local rc=$?
  app_pid=""
  [ "$rc" -eq 0 ] || { echo "FAIL: exit status $rc"; cat "$work/app.log"; exit 1; }
  "$decode" "$settings" >"$work/state" || { echo "FAIL: no plug-in state stored"; exit 1; }
}

at() { xdotool mousemove --sync $((px + $1)) $((py + $2)); }
click() { at "$1" "$2"; sleep 0.1; xdotool click 1; sleep 0.5; }

# A vertical drag on a knob face: press, move up in small steps, release.
drag_up()
{
  local x=$1 y=$2 pixels=$3
  at "$x" "$y"; sleep 0.2
  xdotool mousedown 1
  for i in $(seq 5 5 "$pixels"); do at "$x" $((y - i)); sleep 0.03; done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.4
}

key() { xdotool key "$1"; sleep 0.4; }

shot() { import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$shots/$1.png"; }

value_of() { sed -n "s/^$1=//p" "$work/state"; }

# expect <what> id=value ...: every listed parameter holds that value in the stored state.
expect()
{
  local what="$1"; shift
  local pair id want got
  for pair in "$@"; do
    id=${pair%%=*}; want=${pair#*=}; got=$(value_of "$id")
    if [ -z "$got" ] || ! awk -v a="$got" -v b="$want" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 1e-4 * (1 + (b < 0 ? -b : b))) }'; then
      fail "$what: $id is '${got}', expected $want"
    fi
  done
}

# Values every factory preset shares, then the presets the steps below load (the factory table).
common="lpitch=0 lfine=8 rpitch=0 rfine=-8 ldelay=0.1 rdelay=0.1"
plate18="program=1 time=1.8 predelay=10 high=0.7 lpf=10 hpf=40 ltime=100 rtime=200 feedback=0 speed=0.7 depth=50 mix=0.25 $common"
brightPlate="program=1 time=1.8 predelay=10 high=1 lpf=10 hpf=40 ltime=100 rtime=200 feedback=0 speed=0.7 depth=50 mix=0.25 $common"
double="program=4 time=2.6 predelay=30 high=0.6 lpf=8 hpf=32 ltime=100 rtime=200 feedback=0 speed=0.7 depth=50 mix=0.2 $common"
longEcho="program=2 time=2.6 predelay=30 high=0.6 lpf=8 hpf=32 ltime=1000 rtime=1000 feedback=0.06 speed=0.7 depth=50 mix=0.2 $common"

# differs <shot> <shot> x y w h: the two screenshots differ inside that panel rectangle.
differs()
{
  local crop="$5x$6+$((px - wx + $3))+$((py - wy + $4))"
  [ "$(compare -metric AE <(convert "$shots/$1.png" -crop "$crop" +repage png:-) \
        <(convert "$shots/$2.png" -crop "$crop" +repage png:-) null: 2>&1)" != "0" ]
}

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# Mean grey level of a panel rectangle in a screenshot (0 black .. 1 white).
brightness()
{
  convert "$shots/$1.png" -crop "$4x$5+$((px - wx + $2))+$((py - wy + $3))" +repage -colorspace gray \
    -format '%[fx:mean]' info:
}

# ---- 1: the Hall page as it opens; a tooltip; PLATE loads "Plate 1.8"
start_app
shot hall
before=$(visible_windows)
at $HALL; sleep 1.6
shot tooltip
tip=""
for w in $(comm -13 <(echo "$before") <(visible_windows)); do
  h=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')
  [ "$h" -gt 0 ] && [ "$h" -lt 60 ] && tip=$w
done
[ -n "$tip" ] || fail "no tooltip window over the HALL key"
click $PLATE
quit_app
expect "PLATE key" orvoPreset=3 $plate18

# ---- 2: NEXT steps on to "Bright Plate"
start_app
click $NEXT
quit_app
expect "NEXT key" orvoPreset=4 $brightPlate

# ---- 3: NIGHT and DETAIL under Hall, then the Double page
start_app
click $HALL
shot hall-lit
click $NIGHT
at 600 380; sleep 0.3
shot night
dim=$(brightness night 28 234 328 78); lit=$(brightness hall-lit 28 234 328 78)
awk -v d="$dim" -v l="$lit" 'BEGIN { exit !(d < 0.6 * l) }' || fail "NIGHT did not dim the program keys ($lit -> $dim)"
click $NIGHT
click $DETAIL
at 600 380; sleep 0.3
shot detail
differs hall-lit detail 380 212 252 110 || fail "DETAIL did not change the knob page"
click $DETAIL
click $DOUBLE
at 600 380; sleep 0.3
shot double
quit_app
expect "DOUBLE key" orvoPreset=13 $double

# ---- 4-6: a MIX drag; Ctrl+Z takes it back; Ctrl+Shift+Z brings it again. Each run starts by loading
# the stored state, and the first gesture after a load clears the undo history instead of being
# recorded: so the first drag stays, and the later runs spend that first gesture on a plain click on
# OUTPUT, which moves nothing.
start_app
drag_up $MIX_X $MIX_Y 55
shot mix-drag
key ctrl+z
quit_app
dragged=$(value_of mix)
awk -v m="$dragged" 'BEGIN { exit !(m > 0.35 && m < 0.55) }' ||
  fail "a 55-pixel MIX drag from 0.2, the first gesture after the state load, gave mix=$dragged"
expect "MIX drag leaves the rest" program=4 orvoPreset=13 time=2.6 ltime=100 output=0

start_app
click $OUTPUT_FACE
drag_up $MIX_X $MIX_Y 55
key ctrl+z
quit_app
expect "Ctrl+Z after a MIX drag" mix="$dragged" output=0

start_app
click $OUTPUT_FACE
drag_up $MIX_X $MIX_Y 55
key ctrl+z
key ctrl+shift+z
quit_app
redone=$(value_of mix)
awk -v r="$redone" -v m="$dragged" 'BEGIN { exit !(r > m + 0.15) }' || fail "Ctrl+Shift+Z after Ctrl+Z: mix=$redone, dragged from $dragged"

# ---- 7: the readout opens the preset menu; LONG ECHO switches to Slap with Long Echo's values
start_app
before=$(visible_windows)
click $READOUT
sleep 0.3
menu=""; tallest=0
for w in $(comm -13 <(echo "$before") <(visible_windows)); do
  h=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')
  [ "$h" -gt "$tallest" ] && { tallest=$h; menu=$w; }
done
if [ -z "$menu" ]; then
  fail "no preset menu after a click on the readout"
else
  eval "$(xdotool getwindowgeometry --shell "$menu" | sed 's/^/m/')"
  right=$((mX + mWIDTH > wx + ww ? mX + mWIDTH : wx + ww)); bottom=$((mY + mHEIGHT > wy + wh ? mY + mHEIGHT : wy + wh))
  import -window root -crop "$((right - wx))x$((bottom - wy))+${wx}+${wy}" +repage "$shots/menu.png"
  # Border 6, then HALL (6 items), PLATE (4), SLAP: Slap 100/200, Slap Repeats, Wide Slap, Long Echo;
  # headers 39 pixels high, items 26.
  xdotool mousemove --sync $((mX + mWIDTH / 2)) $((mY + 6 + 3 * 39 + 13 * 26 + 13)); sleep 0.3
  xdotool click 1; sleep 0.5
  at 600 380; sleep 0.3
  shot long-echo
fi
quit_app
expect "LONG ECHO from the menu" orvoPreset=17 $longEcho

echo "screenshots: $shots"
[ "$failures" -eq 0 ] || { echo "panel: $failures check(s) failed"; exit 1; }
echo "panel: every key, drag, undo key and menu choice reached the program's state"
