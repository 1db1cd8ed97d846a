#!/bin/sh
# Checks that the release hardening flags reached the binaries in BIN_DIR:
# position-independent executables, full RELRO (a GNU_RELRO segment and
# immediate binding), the stack protector, and _FORTIFY_SOURCE (checked
# variants of the C library's string and print functions).
#
#   scripts/check-hardening.sh build/bin
set -u

bin_dir=${1:?usage: check-hardening.sh BIN_DIR}
bad=0
checked=0
fortified=0

fail() {
    echo "hardening: $1: $2" >&2
    bad=1
}

for exe in "$bin_dir"/*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    head -c 4 "$exe" | grep -q "ELF" || continue
    checked=$((checked + 1))
    name=$(basename "$exe")
    readelf -hW "$exe" | grep -q "Type:[[:space:]]*DYN" || fail "$name" "not a position-independent executable"
    readelf -lW "$exe" | grep -q "GNU_RELRO" || fail "$name" "no RELRO segment"
    readelf -dW "$exe" | grep -Eq "BIND_NOW|FLAGS.*[[:space:]]NOW" || fail "$name" "RELRO is partial (no immediate binding)"
    syms=$(readelf --dyn-syms -W "$exe")
    echo "$syms" | grep -q "__stack_chk_fail" || fail "$name" "no stack protector"
    if echo "$syms" | grep -Eq "__[a-z0-9_]+_chk(@|[[:space:]]|$)"; then
        fortified=$((fortified + 1))
    fi
done

if [ "$checked" -eq 0 ]; then
    echo "hardening: no executables in $bin_dir" >&2
    exit 1
fi
# A small program may call no function that fortify can check; the programs
# as a whole must.
[ "$fortified" -gt 0 ] || fail "$bin_dir" "no fortified calls in any executable (_FORTIFY_SOURCE missing)"
[ "$bad" -eq 0 ] && echo "hardening: $checked executables: PIE, full RELRO, stack protector; fortified calls in $fortified"
exit $bad
