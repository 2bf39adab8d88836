#!/usr/bin/env bash
# How much of one core the idle standalone program takes with its panel open: the program runs on a
# virtual display with a window manager, and once the panel is revealed its user and system CPU time
# (all threads, /proc/<pid>/stat) is read over 10 s of wall time. Prints the figure; a speed figure,
# not a test.
#
# usage: idle-cpu.sh <standalone program>
set -u
app="$1"
seconds=10
target=3.0
here="$(cd "$(dirname "$0")" && pwd)"

work=$(mktemp -d)
app_pid=""
trap '[ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null; stop_desktop; rm -rf "$work"' EXIT
source "$here/desktop.sh"
export HOME="$work/home"
mkdir -p "$HOME"
start_desktop 1280x1024 || { echo "idle panel: no virtual display"; exit 1; }

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Orvodeck$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 3 # the panel is revealed within 1.5 s; let start-up work settle

# utime + stime in clock ticks; the fields after the command name, which sits in parentheses.
cpu_ticks() { sed 's/.*) //' "/proc/$app_pid/stat" | awk '{ print $12 + $13 }'; }
uptime_s() { cut -d' ' -f1 /proc/uptime; }

t0=$(uptime_s); c0=$(cpu_ticks)
sleep "$seconds"
t1=$(uptime_s); c1=$(cpu_ticks)
kill -0 "$app_pid" 2>/dev/null || { echo "idle panel: the program exited"; cat "$work/app.log"; exit 1; }

hz=$(getconf CLK_TCK)
share=$(awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * (c1 - c0) / hz / (t1 - t0) }')
verdict=$(awk -v s="$share" -v t="$target" 'BEGIN { print (s < t) ? "ok" : "MISSED" }')
echo "idle standalone, panel open: ${share} % of one core over $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') s   target < ${target} %: $verdict"
