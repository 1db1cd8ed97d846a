#!/bin/sh
# A short tour of fadewise-cli on the example sequence.
set -eu
cd "$(dirname "$0")/.."
CLI=build/bin/fadewise-cli
SEQ=examples/worked-example.seq
OUT=build/demo
mkdir -p "$OUT"

echo "== fadewise-cli show $SEQ"
"$CLI" show "$SEQ"
echo
echo "== fadewise-cli image $SEQ"
"$CLI" image "$SEQ"
echo
echo "== fadewise-cli export $SEQ -o $OUT/worked-example.xseq"
"$CLI" export "$SEQ" -o "$OUT/worked-example.xseq"
echo
echo "The exported chip image is in $OUT/worked-example.xseq (255 lines, $(wc -c < "$OUT/worked-example.xseq") bytes)."
