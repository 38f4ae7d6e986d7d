#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, only those missing.
# Usage: scripts/deps.sh run|test|content|capture|package|fuzz|windows|web
set -euo pipefail

build=(cmake g++ make pkg-config libsdl2-dev libmpg123-dev libkissfft-dev libpng-dev zlib1g-dev
       libjpeg62-turbo-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0)
case "${1:-run}" in
  run) wanted=("${build[@]}" xvfb) ;;
  test) wanted=("${build[@]}" libgtest-dev libgmock-dev libbenchmark-dev libspng-dev
                xvfb xdotool wmctrl openbox x11-utils x11-apps imagemagick sox ffmpeg
                dpkg-dev desktop-file-utils mesa-vulkan-drivers
                weston xwayland python3-numpy python3-pil
                slurm-wlm munge parallel iproute2) ;;
  content) wanted=("${build[@]}" lame sox) ;;
  capture) wanted=("${build[@]}" ffmpeg) ;;
  package) wanted=("${build[@]}" dpkg-dev) ;;
  fuzz) wanted=("${build[@]}" clang libclang-rt-14-dev) ;;
  # The Windows build: the mingw-w64 cross compiler, zlib for it, GoogleTest's
  # sources for the tests (CMake packs the zip), patch for the vendored
  # libraries' security patches, and Wine with a virtual screen to run what
  # was built.
  windows) wanted=(cmake make patch g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest
                   wine wine64 xvfb xdotool x11-utils imagemagick icoutils
                   pulseaudio pulseaudio-utils) ;;
  # The browser build: patch (as for Windows), Debian's Emscripten (with its
  # clang, lld, binaryen and node), zip for the page's archive, and the three
  # engines the tests drive (python3-websocket): headless Chromium over its
  # DevTools protocol, Firefox over WebDriver BiDi and WebKit's MiniBrowser
  # through WebKitWebDriver, both on Xvfb, Firefox's sound into a PulseAudio
  # null sink recorded with parec; images compared with Pillow and numpy.
  web) wanted=(cmake make patch emscripten nodejs node-acorn zip chromium python3-websocket
               python3-pil python3-numpy imagemagick firefox-esr webkit2gtk-driver
               libwebkit2gtk-4.1-0 xvfb pulseaudio pulseaudio-utils) ;;
  *) echo "usage: $0 run|test|content|capture|package|fuzz|windows|web" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ $status == *"install ok installed"* ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
