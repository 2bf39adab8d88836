#!/usr/bin/env bash
# The standalone program's front panel under real input: clicks, a knob drag and key presses sent
# through the X server (xdotool) to the program running on a virtual display with a window manager.
# Each effect is checked in the program's own state: the program is closed through its window's close
# button, which makes it write the plug-in state into its settings file, and that state is decoded.
# The next run starts from that file, as a user's next session would. Screenshots of the panel go to
# the folder given as the third argument.
#
# The steps pace themselves on what the screen shows, not on fixed times, so that a busy machine only
# makes them slower: each input waits for the panel to show its effect before the next one. The close
# button stores the state at once, while a program key's choice and a menu choice reach the plug-in
# through a posted message, so an effect that is not on the screen yet may not be in the state either.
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
rm -f "$shots"/failed-before-close-*.png
start_desktop 1280x1024 || { echo "FAIL: no virtual display with a window manager"; exit 1; }
settings="$HOME/.config/Orvodeck.settings"

# The window near the top of the screen, so the full preset menu fits below the readout.
cat >"$settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="windowX" val="40"/>
  <VALUE name="windowY" val="20"/>
</PROPERTIES>
XML

closes=0
fail()
{
  echo "FAIL: $*"; failures=$((failures + 1))
  # The whole screen as it was before the last close, for a look at what the program showed.
  [ "$closes" -gt 0 ] && cp "$work/before-close-$closes.png" "$shots/failed-before-close-$closes.png" 2>/dev/null
}
note() { echo "note: $*"; }
show_log() { echo "---- program output"; tail -n 40 "$work/app.log"; }

# Panel layout at 860 x 404 (panel coordinates of the centres).
HALL="80 251"; PLATE="192 251"; SYMPHONY="80 295"; SLAP="304 251"; DOUBLE="192 295"; DETAIL="304 295"
PREV="487 48"; NEXT="523 48"; READOUT="642 48"; NIGHT="791 48"
MIX_X=697; MIX_Y=262 # the knob face of MIX, above its value box
OUTPUT_FACE="787 262"
NEUTRAL="600 380" # plain panel, where the pointer hovers over nothing
# Panel rectangles (x y w h) that the steps watch.
PANEL="0 0 860 404"
DISPLAYS="28 85 700 85"   # program number and dot-matrix lines: only a preset or program change reaches them
KEYS="28 234 328 78"      # the program keys
KNOBS="380 212 252 110"   # the knob page
MIX_AREA="655 222 80 100" # MIX knob and its value
OUTPUT_AREA="745 222 85 80"

# xdo <xdotool arguments>: xdotool, tried again while it cannot reach the X server (which happens
# before it sends anything, so a retry never doubles an input); any other error is shown.
xdo()
{
  local err rc
  for _ in $(seq 100); do
    err=$(xdotool "$@" 2>&1 >/dev/null); rc=$?
    case "$err" in *"Can't open display"*|*"Failed creating new xdo instance"*) sleep 0.1; continue ;; esac
    [ -n "$err" ] && echo "xdotool $*: $err"
    return $rc
  done
  echo "xdotool $*: no X server"; return 1
}

now_ms() { local t=${EPOCHREALTIME/./}; echo $((10#$t / 1000)); }

# waitfor <seconds> <command...>: runs the command until it succeeds, at most that long.
waitfor()
{
  local end=$(($(now_ms) + $1 * 1000)); shift
  until "$@"; do
    [ "$(now_ms)" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# Checksum of what the screen shows in a panel rectangle; fails when the grab brings nothing, which
# then counts neither as a change nor as calm.
region_sum()
{
  local sum
  sum=$(import -window root -crop "$3x$4+$((px + $1))+$((py + $2))" +repage rgb:- 2>/dev/null | md5sum)
  sum=${sum%% *}
  [ "$sum" != d41d8cd98f00b204e9800998ecf8427e ] && echo "$sum"
}
# grab <x y w h>: the checksum, taken again if a grab brings nothing.
grab()
{
  local sum
  for _ in $(seq 40); do sum=$(region_sum "$@") && { echo "$sum"; return 0; }; sleep 0.05; done
  echo "no-grab"
}
# differs_from <x y w h> <sum...>: the rectangle shows none of the given checksums.
differs_from()
{
  local now; now=$(region_sum "$1" "$2" "$3" "$4") || return 1; shift 4
  local s; for s in "$@"; do [ "$now" != "$s" ] || return 1; done
}
# settled <x y w h>: two grabs 0.1 s apart show the same.
settled()
{
  local a b
  a=$(region_sum "$@") || return 1; sleep 0.1; b=$(region_sum "$@") || return 1
  [ "$a" = "$b" ]
}
settle() { waitfor 30 settled ${1:-$PANEL} || note "the panel kept changing"; }
# changed <x y w h> <sum> <what>: waits until the rectangle no longer shows that checksum, then for calm.
changed()
{
  waitfor 30 differs_from "$1" "$2" "$3" "$4" "$5" || note "nothing changed on the panel after $6"
  settle
}

# geometry_of <window>: xdotool's shell lines for the window, asked again if the X server gives none.
geometry_of()
{
  local g
  for _ in $(seq 50); do
    g=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) && [ -n "$g" ] && { echo "$g"; return 0; }
    sleep 0.1
  done
  return 1
}
window_geometry() { xdotool getwindowgeometry --shell "$1" 2>/dev/null | tr '\n' ' '; }
find_window() { win=$(xdotool search --onlyvisible --name '^Orvodeck$' 2>/dev/null | head -1); [ -n "$win" ]; }
# The window manager has placed the window and sized it for the panel, and it holds the focus.
window_ready()
{
  local a b
  a=$(window_geometry "$win"); sleep 0.1; b=$(window_geometry "$win")
  [ -n "$a" ] && [ "$a" = "$b" ] && [[ "$a" == *"WIDTH=862 "* ]] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ]
}
# The cover, one flat colour, has gone and the panel is drawn in full.
panel_revealed()
{
  local spread
  spread=$(import -window root -crop "860x404+${px}+${py}" +repage png:- 2>/dev/null |
             convert png:- -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null)
  awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }' && settled $PANEL
}

# Starts the program, waits for its window and for the panel to be revealed; sets win, wx, wy, ww, wh
# (the window) and px, py (the panel's top left on the screen).
start_app()
{
  "$app" >>"$work/app.log" 2>&1 &
  app_pid=$!
  win=""
  waitfor 60 find_window || { echo "FAIL: no Orvodeck window"; show_log; exit 1; }
  waitfor 30 window_ready || note "window not placed, sized 862 wide and focused in 30 s: $(window_geometry "$win")"
  eval "$(geometry_of "$win" | sed 's/^/w/')"
  wx=$wX; wy=$wY; ww=$wWIDTH; wh=$wHEIGHT
  # The panel sits at the bottom of the window's content, inside a 1-pixel border.
  px=$((wx + (ww - 860) / 2)); py=$((wy + wh - 1 - 404))
  [ "$ww" -eq 862 ] || fail "window is ${ww} wide, expected the 860-pixel panel plus its border"
  # The cover goes once the fonts are warm (at the latest 1.5 s after the window opens, on a quiet machine).
  waitfor 60 panel_revealed || { echo "FAIL: the panel stayed covered"; show_log; exit 1; }
}

# Closes the window as a user does (its close button), which stores the plug-in state; waits for the exit.
quit_app()
{
  closes=$((closes + 1))
  import -window root "$work/before-close-$closes.png" 2>/dev/null # kept only when a check fails
  xdo mousemove --sync $((wx + ww - 18)) $((wy + 14)) click 1
  waitfor 90 eval '! kill -0 "$app_pid" 2>/dev/null'
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: the program did not quit from its close button"; kill -9 "$app_pid"; show_log; exit 1
  fi
  wait "$app_pid"; local rc=$?
  app_pid=""
  [ "$rc" -eq 0 ] || { echo "FAIL: exit status $rc"; show_log; exit 1; }
  "$decode" "$settings" >"$work/state" || { echo "FAIL: no plug-in state stored"; exit 1; }
}

at() { xdo mousemove --sync $((px + $1)) $((py + $2)); }

# click <x> <y> <rectangle>: a click at a panel point whose effect shows inside the rectangle, one that
# neither the hover nor a tooltip of the clicked control reaches; waits for the change and for calm.
click()
{
  local x=$1 y=$2; shift 2
  local before; before=$(grab "$@")
  at "$x" "$y"
  xdo click 1
  changed "$@" "$before" "the click at $x $y"
}

# A vertical drag on a knob face: press, move up in small steps, release; then the panel settles.
drag_up()
{
  local x=$1 y=$2 pixels=$3
  at "$x" "$y"; sleep 0.2
  xdo mousedown 1
  for i in $(seq 5 5 "$pixels"); do at "$x" $((y - i)); sleep 0.03; done
  sleep 0.2
  xdo mouseup 1
  settle
}

# key <keys> [rectangle]: a key press; with a rectangle, waits for the key's effect to show there.
key()
{
  local keys=$1; shift
  if [ $# -eq 0 ]; then xdo key "$keys"; sleep 0.4; return; fi
  local before; before=$(grab "$@")
  xdo key "$keys"
  changed "$@" "$before" "$keys"
}

# A click on the OUTPUT knob face that moves nothing, taken in full by the program before the next
# gesture: the end of its gesture posts the undo commit. The pointer then rests on a program key, whose
# hover is drawn through a message posted after that commit, so once it shows the commit has run.
touch_output()
{
  local cold; cold=$(grab $KEYS)
  at $OUTPUT_FACE
  xdo click 1
  at $SYMPHONY
  waitfor 30 differs_from $KEYS "$cold" || note "the SYMPHONY key did not light under the pointer"
  at $NEUTRAL; settle
}

shot()
{
  for _ in $(seq 20); do
    import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$shots/$1.png" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "note: no screenshot $1"
}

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

# The mapped windows; never none, as the program's own window is one of them.
visible_windows()
{
  local out
  for _ in $(seq 50); do
    out=$(xdotool search --onlyvisible --name '' 2>/dev/null) && [ -n "$out" ] && { echo "$out" | sort; return 0; }
    sleep 0.1
  done
}
height_of() { xdotool getwindowgeometry --shell "$1" 2>/dev/null | sed -n 's/^HEIGHT=//p'; }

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
# A small new window: the tooltip, which shows once the pointer has rested on the key for a while.
tooltip_shown()
{
  tip=""
  local w h
  for w in $(comm -13 <(echo "$before") <(visible_windows)); do
    h=$(height_of "$w")
    [ "${h:-0}" -gt 0 ] && [ "$h" -lt 60 ] && tip=$w
  done
  [ -n "$tip" ]
}
at $HALL
if waitfor 30 tooltip_shown; then settle; else fail "no tooltip window over the HALL key"; fi
shot tooltip
click $PLATE $DISPLAYS
quit_app
expect "PLATE key" orvoPreset=3 $plate18

# ---- 2: NEXT steps on to "Bright Plate"
start_app
click $NEXT $DISPLAYS
quit_app
expect "NEXT key" orvoPreset=4 $brightPlate

# ---- 3: NIGHT and DETAIL under Hall, then the Double page
start_app
click $HALL $DISPLAYS
shot hall-lit
lit=$(brightness hall-lit 28 234 328 78)
night_dims() { shot night; dim=$(brightness night 28 234 328 78); awk -v d="$dim" -v l="$lit" 'BEGIN { exit !(d < 0.6 * l) }'; }
at $NIGHT; xdo click 1; at $NEUTRAL
{ waitfor 30 night_dims && settle && night_dims; } || fail "NIGHT did not dim the program keys ($lit -> $dim)"
click $NIGHT $KEYS
detail_shows() { shot detail; differs hall-lit detail 380 212 252 110; }
at $DETAIL; xdo click 1; at $NEUTRAL
{ waitfor 30 detail_shows && settle && detail_shows; } || fail "DETAIL did not change the knob page"
click $DETAIL $KNOBS
click $DOUBLE $DISPLAYS
at $NEUTRAL; settle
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
key ctrl+z # nothing to take back: the drag was the first gesture
quit_app
dragged=$(value_of mix)
awk -v m="$dragged" 'BEGIN { exit !(m > 0.35 && m < 0.55) }' ||
  fail "a 55-pixel MIX drag from 0.2, the first gesture after the state load, gave mix=$dragged"
expect "MIX drag leaves the rest" program=4 orvoPreset=13 time=2.6 ltime=100 output=0

start_app
touch_output
drag_up $MIX_X $MIX_Y 55
key ctrl+z $MIX_AREA
quit_app
expect "Ctrl+Z after a MIX drag" mix="$dragged" output=0

start_app
touch_output
drag_up $MIX_X $MIX_Y 55
key ctrl+z $MIX_AREA
key ctrl+shift+z $MIX_AREA
quit_app
redone=$(value_of mix)
awk -v r="$redone" -v m="$dragged" 'BEGIN { exit !(r > m + 0.15) }' || fail "Ctrl+Shift+Z after Ctrl+Z: mix=$redone, dragged from $dragged"

# ---- 7: the readout opens the preset menu; LONG ECHO switches to Slap with Long Echo's values
start_app
shown=$(grab $DISPLAYS)
before=$(visible_windows)
at $READOUT
xdo click 1
# The tallest new window: the menu (the readout's tooltip may show too, much smaller).
menu_shown()
{
  menu=""; tallest=0
  local w h
  for w in $(comm -13 <(echo "$before") <(visible_windows)); do
    h=$(height_of "$w")
    [ "${h:-0}" -gt "$tallest" ] && { tallest=$h; menu=$w; }
  done
  [ "$tallest" -gt 200 ]
}
# The menu keeps its place and size and is drawn (not one flat colour) and still.
menu_drawn()
{
  local g1 g2 s1 s2 spread
  g1=$(window_geometry "$menu")
  eval "$(xdotool getwindowgeometry --shell "$menu" 2>/dev/null | sed 's/^/m/')"
  s1=$(import -window root -crop "${mWIDTH}x${mHEIGHT}+${mX}+${mY}" +repage rgb:- 2>/dev/null | md5sum)
  sleep 0.1
  g2=$(window_geometry "$menu")
  s2=$(import -window root -crop "${mWIDTH}x${mHEIGHT}+${mX}+${mY}" +repage rgb:- 2>/dev/null | md5sum)
  spread=$(import -window root -crop "${mWIDTH}x${mHEIGHT}+${mX}+${mY}" +repage png:- 2>/dev/null |
             convert png:- -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null)
  [ -n "$g1" ] && [ "$g1" = "$g2" ] && [ "$s1" = "$s2" ] && awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }'
}
menu_gone() { ! visible_windows | grep -qx "$menu"; }
row_sum() { import -window root -crop "${mWIDTH}x26+${mX}+$(($1 - 13))" +repage rgb:- 2>/dev/null | md5sum; }
row_lit() { [ "$(row_sum "$1")" != "$2" ]; }
if ! waitfor 30 menu_shown; then
  fail "no preset menu after a click on the readout"
else
  opened=$(now_ms)
  waitfor 30 menu_drawn || note "the menu kept changing"
  eval "$(geometry_of "$menu" | sed 's/^/m/')"
  right=$((mX + mWIDTH > wx + ww ? mX + mWIDTH : wx + ww)); bottom=$((mY + mHEIGHT > wy + wh ? mY + mHEIGHT : wy + wh))
  import -window root -crop "$((right - wx))x$((bottom - wy))+${wx}+${wy}" +repage "$shots/menu.png"
  # Border 6, then HALL (6 items), PLATE (4), SLAP: Slap 100/200, Slap Repeats, Wide Slap, Long Echo;
  # headers 39 pixels high, items 26.
  item_y=$((mY + 6 + 3 * 39 + 13 * 26 + 13))
  row=$(row_sum $item_y)
  xdo mousemove --sync $((mX + mWIDTH / 2)) $item_y
  # The item lights under the pointer; the menu takes no click in its first quarter second.
  waitfor 30 row_lit $item_y "$row" || note "the LONG ECHO item did not light under the pointer"
  waited=$(($(now_ms) - opened)); [ "$waited" -ge 400 ] || sleep "$(awk -v w="$waited" 'BEGIN { printf "%.3f", (400 - w) / 1000 }')"
  xdo click 1
  waitfor 30 menu_gone || fail "the preset menu stayed open after a click on LONG ECHO"
  changed $DISPLAYS "$shown" "the LONG ECHO choice"
  at $NEUTRAL; settle
  shot long-echo
fi
quit_app
expect "LONG ECHO from the menu" orvoPreset=17 $longEcho

echo "screenshots: $shots"
[ "$failures" -eq 0 ] || { echo "panel: $failures check(s) failed"; show_log; exit 1; }
echo "panel: every key, drag, undo key and menu choice reached the program's state"
