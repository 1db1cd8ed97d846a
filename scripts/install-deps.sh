#!/bin/sh
# Installs the Debian 12 packages Fadewise needs to build, test and run,
# and only those that are missing. Safe to run any number of times.
set -eu

PACKAGES="
build-essential
cmake
ninja-build
pkg-config
qt6-base-dev
libqt6svg6
libhidapi-dev
libcli11-dev
libgtest-dev
libgmock-dev
libbenchmark-dev
fonts-dejavu-core
xvfb
xauth
xdotool
imagemagick
clang
libclang-rt-14-dev
locales
acl
attr
lintian
desktop-file-utils
appstream
shared-mime-info
groff-base
dpkg-dev
file
at-spi2-core
python3-pyatspi
dbus
dbus-x11
ccache
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "install-deps: installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
$SUDO apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
