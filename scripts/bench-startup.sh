#!/bin/sh
# Start-up of the editor on a private Xvfb display:
#  - time from process start to the first paint of the main window, over
#    repeated runs of `fadewise --quit-after-first-paint` (the program prints
#    the wall-clock time of its first paint; the start is taken just before
#    the shell starts it, so the figure includes fork and exec);
#  - resident memory (VmRSS) of a normal start after two seconds idle.
# Usage: scripts/bench-startup.sh [path/to/fadewise]   (RUNS=n to change the count)
set -eu
cd "$(dirname "$0")/.."
BIN=${1:-build/bin/fadewise}
RUNS=${RUNS:-20}

if [ ! -x "$BIN" ]; then
    echo "bench-startup: $BIN is not built; skipped"
    exit 0
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "bench-startup: Xvfb is not installed; skipped"
    exit 0
fi

tmp=$(mktemp -d)
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

# -displayfd picks a free display number and writes it once the server is up.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
i=0
while [ ! -s "$tmp/display" ]; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then
        echo "bench-startup: Xvfb did not start; skipped"
        exit 0
    fi
    sleep 0.05
done
DISPLAY=":$(cat "$tmp/display")"
mkdir -m 700 "$tmp/runtime" "$tmp/config"
export DISPLAY XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config"

# One run that is not counted warms the file cache.
"$BIN" --quit-after-first-paint >/dev/null 2>&1 || true

: >"$tmp/times"
n=0
while [ "$n" -lt "$RUNS" ]; do
    t0=$(date +%s%N)
    line=$("$BIN" --quit-after-first-paint 2>/dev/null)
    t1=${line#first-paint-epoch-ns }
    echo $(((t1 - t0) / 1000)) >>"$tmp/times"
    n=$((n + 1))
done
sort -n "$tmp/times" | awk -v runs="$RUNS" '
    { v[NR] = $1 }
    END {
        med = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "startup: process start to first paint: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n",
               med / 1000, v[1] / 1000, v[NR] / 1000, runs
    }'

"$BIN" >/dev/null 2>&1 &
app=$!
sleep 2.5
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$app/status" 2>/dev/null || echo 0)
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
app=""
echo "startup: resident memory after 2 s idle: $((rss / 1024)) MB ($rss kB)"
