#!/bin/sh
# `make run`: opens the editor where there is a display; the CLI demo where
# there is none.
set -eu
cd "$(dirname "$0")/.."
if [ -x build/bin/fadewise ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/fadewise --simulate C:50 "$@"
fi
if [ -x build/bin/fadewise ]; then
    echo "run: no display (DISPLAY is not set), so the editor cannot open; running the CLI demo instead."
fi
exec ./scripts/demo.sh
