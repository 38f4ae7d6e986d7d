#!/usr/bin/env bash
# Makes a release of the checkout's commit in release/: the Debian package,
# the Windows zip and the browser page's zip, each named for the commit, and
# SHA256SUMS over them; with --video also the capture's demo.mp4 (made by
# the packaged program). The same commit gives the same bytes on any
# machine, in any folder, time zone, locale or umask: every time inside is
# SOURCE_DATE_EPOCH (the commit's time when not set), and the archives fix
# their entries' order, owners and modes. A tree with changes not committed
# is refused, since the release would not be that commit's. Installs what is
# missing first; reuses build/package, build-windows/ and build-web/ (built
# as scripts/package.sh, build-windows.sh and build-web.sh build them), never
# a compiler cache.
# Usage: scripts/release.sh [--video]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

video=0
case "${1:-}" in
  "") ;;
  --video) video=1 ;;
  -h | --help)
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    exit 0 ;;
  *) echo "usage: scripts/release.sh [--video]" >&2; exit 2 ;;
esac

scripts/deps.sh release
# Untracked files count too: Data/ and the sources are globbed by the build.
if [[ -n $(git status --porcelain) ]]; then
  echo "release.sh: the tree has changes not committed (git status lists them); commit or stash them first" >&2
  exit 1
fi

source scripts/source-date-epoch.sh
project=$(sed -n 's/^project(palovire VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
commit=$(git rev-parse --short=12 HEAD)
version=$project+git$commit
arch=$(dpkg --print-architecture)
# A cache could hand back objects that another machine would not make.
export CCACHE_DISABLE=1
echo "Release $version (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'))" >&2

# The zips are packed again, with this release's time.
rm -f build-windows/palovire-win64.zip build-web/palovire-web.zip
started=$(date +%s)
make_package() { PALOVIRE_PACKAGE_VERSION=$version scripts/package.sh >/dev/null; }
mkdir -p build/package
long_step "Building the Debian package in build/package/" build/package/package.log make_package
long_step "Building the Windows zip in build-windows/ (minutes the first time)" \
  build-windows/build.log scripts/build-windows.sh --quiet package_zip
long_step "Building the browser page in build-web/ (minutes the first time)" \
  build-web/build.log scripts/build-web.sh --quiet palovire_web_page

# What was built must be the commit named: nothing changed meanwhile.
if [[ $(git rev-parse --short=12 HEAD) != "$commit" || -n $(git status --porcelain) ]]; then
  echo "release.sh: the tree changed while the release was built; nothing written to release/" >&2
  exit 1
fi
rm -rf release
mkdir release
cp build/"palovire_${version}_${arch}.deb" release/
cp build-windows/palovire-win64.zip "release/palovire-$version-win64.zip"
cp build-web/palovire-web.zip "release/palovire-$version-web.zip"
if [[ $video -eq 1 ]]; then
  scripts/deps.sh capture
  long_step "Capturing the demo with the packaged program into release/ (about a minute)" \
    build/package/capture.log bash -c 'build/package/palovire --capture build/package/capture \
      >build/package/capture.log 2>&1'
  cp build/package/capture/demo.mp4 "release/palovire-$version.mp4"
fi
# Named in byte order, whatever the locale.
(cd release && export LC_ALL=C && sha256sum -- * >../build/SHA256SUMS.part)
mv build/SHA256SUMS.part release/SHA256SUMS
took=$(($(date +%s) - started))
echo "release/ ($((took / 60)) min $((took % 60)) s):" >&2
cat release/SHA256SUMS
