#!/usr/bin/env bash
# Installs the Debian packages the build needs, or says exactly how to.
# Usage: scripts/deps.sh [core|fuzz|e2e]...   (core is always included)
set -euo pipefail

# clang-14, doxygen, dpkg-dev and file are core: make test compiles the installed headers with
# clang as well as GCC, builds the API reference (an undocumented exported declaration fails)
# and the Debian packages (dpkg-shlibdeps and file work out their dependencies).
core=(cmake ninja-build g++ clang-14 doxygen dpkg-dev file pkg-config libboost-dev libexpat1-dev uuid-dev
      libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
      libcairo2-dev libpango1.0-dev libglib2.0-dev libsdl2-dev libx11-dev libatk1.0-dev
      libwayland-dev libdecor-0-plugin-1-cairo
      libatk-bridge2.0-dev
      fonts-dejavu-core fonts-noto-color-emoji
      # the toolkit example hosts, examples/qt_host and examples/gtk_host
      qt6-base-dev libgtk-3-dev)
fuzz=(libclang-rt-14-dev)
# The accessibility tests: a session bus of their own, the AT-SPI bus and registry, and pyatspi
# (for Debian's /usr/bin/python3) as the assistive client. xclip is the other program of the
# text fields' primary selection and clipboard tests, and of the toolkit hosts' Ctrl+V tests;
# GTK's Python bindings give those tests their drag source and screenshots.
e2e=(xvfb xdotool openbox x11-utils dbus dbus-x11 at-spi2-core python3-pyatspi xclip
     libgtk-3-dev python3-gi gir1.2-gtk-3.0)
# The Wayland window tests: weston, its x11 backend nested in Xvfb.
e2e+=(weston)

wanted=("${core[@]}")
for group in "$@"; do
    case "$group" in
        core) ;;
        fuzz) wanted+=("${fuzz[@]}") ;;
        e2e) wanted+=("${e2e[@]}") ;;
        *) echo "deps.sh: unknown package group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "deps.sh: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "deps.sh: missing Debian packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
