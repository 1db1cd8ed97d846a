#!/bin/sh
# Builds the Debian package from an already built tree and checks what it
# installs, without installing it: the programs run from an extracted root,
# the desktop entry, AppStream metainfo, MIME type and manual pages pass
# their validators, and the control fields are there.
#
#   scripts/check-package.sh build
set -u

build_dir=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
bad=0

fail() {
    echo "package: $1" >&2
    bad=1
}

# Runs a validator; its output is shown only when it complains.
validate() {
    what=$1
    shift
    if ! out=$("$@" 2>&1); then
        fail "$what: $out"
    fi
}

(cd "$build_dir" && cpack -G DEB >cpack.log 2>&1) || {
    cat "$build_dir/cpack.log" >&2
    fail "cpack failed"
    exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
deb="$build_dir/fadewise_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { fail "no $deb"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb -x failed"; exit 1; }

# Control fields.
for field in Section Maintainer Description Depends; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "control field $field is empty"
done
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "Depends lacks the Qt libraries (shlibdeps)"
dpkg-deb -f "$deb" Maintainer | grep -q "^Fadewise developers" || fail "Maintainer is not Fadewise developers"
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles 2>/dev/null | grep -qx "/etc/fadewise/adapters.conf" ||
    fail "/etc/fadewise/adapters.conf is not a conffile"

# The programs, from the extracted root, without a display.
for program in fadewise fadewise-cli; do
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version 2>&1)
    [ "$got" = "fadewise $version" ] || fail "$program --version printed \"$got\""
done
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/fadewise" --help >/dev/null 2>&1 ||
    fail "fadewise --help failed without a display"
"$root/usr/bin/fadewise-cli" show "$root/usr/share/doc/fadewise/examples/worked-example.seq" >"$work/show.txt" 2>&1 ||
    fail "fadewise-cli show failed: $(cat "$work/show.txt")"
cmp -s "$work/show.txt" "$source_dir/tests/cli/fixtures/worked-example.show.txt" ||
    fail "fadewise-cli show printed something else: $(cat "$work/show.txt")"
grep -q "^#" "$root/etc/fadewise/adapters.conf" && ! grep -qv "^#\|^$" "$root/etc/fadewise/adapters.conf" ||
    fail "/etc/fadewise/adapters.conf has active lines"

# Desktop entry and metainfo.
validate desktop-file-validate desktop-file-validate "$root"/usr/share/applications/*.desktop
validate appstreamcli appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

# The MIME type: a database built from the shipped definition maps *.seq
# to it.
mkdir -p "$work/mime/packages"
cp "$root"/usr/share/mime/packages/*.xml "$work/mime/packages/"
validate update-mime-database update-mime-database "$work/mime"
grep -q ":application/x-fadewise-sequence:\*\.seq" "$work/mime/globs2" || fail "*.seq does not map to our MIME type"
grep -q "application/x-fadewise-sequence" "$work/mime/magic" || fail "the MIME type has no magic"

# Icons: the scalable one and each PNG at its size, for the app and the type.
for name in apps/org.fadewise.Fadewise mimetypes/application-x-fadewise-sequence; do
    [ -s "$root/usr/share/icons/hicolor/scalable/$name.svg" ] || fail "no scalable icon $name"
    for size in 48 128 256; do
        png="$root/usr/share/icons/hicolor/${size}x$size/$name.png"
        file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a ${size} px PNG"
    done
done

# Manual pages render without warnings.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
[ -f "$root/usr/share/man/man1/fadewise.1.gz" ] && [ -f "$root/usr/share/man/man1/fadewise-cli.1.gz" ] ||
    fail "a manual page is missing"
[ -f "$root/usr/share/doc/fadewise/copyright" ] || fail "no copyright file"

[ "$bad" -eq 0 ] && echo "package: $(basename "$deb") checked"
exit "$bad"
