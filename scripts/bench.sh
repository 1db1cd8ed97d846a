#!/bin/sh
# `make bench`: every benchmark binary in build/bin ending in _bench.
set -eu
cd "$(dirname "$0")/.."
for b in build/bin/*_bench; do
    [ -x "$b" ] || continue
    echo "== $b"
    "$b" --benchmark_min_time=0.2
done
if [ -x build/bin/fadewise-cli ]; then ./scripts/bench-cli.sh build/bin/fadewise-cli; fi
if [ -x build/bin/fadewise ]; then ./scripts/bench-startup.sh build/bin/fadewise; fi
