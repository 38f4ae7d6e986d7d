#!/usr/bin/env bash
# Builds the Debian package, build/palovire_<version>_<arch>.deb, from a
# build tree of its own (build/package: the prefix /usr, no tests, benchmarks
# or tools). Install it with: sudo apt install ./build/palovire_*.deb
# The package is the same bytes from the same commit on any machine: its
# times are SOURCE_DATE_EPOCH (the last commit's when not set). Its version
# is the project's, or PALOVIRE_PACKAGE_VERSION when set (scripts/release.sh
# names the commit in it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
source scripts/source-date-epoch.sh
# CPack gives the package's own members (control.tar.gz, data.tar.gz) the
# modes they were written with: the umask's, fixed here.
umask 022
tree=build/package
mkdir -p "$tree"
log=$tree/package.log
# Debian's build flags, hardening all on (as for a package of the archive),
# given on every configure so that a reused tree follows them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
if ! { cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
         -DPALOVIRE_TESTS=OFF -DPALOVIRE_BENCH=OFF -DPALOVIRE_TOOLS=OFF \
         -DPALOVIRE_PACKAGE_VERSION="${PALOVIRE_PACKAGE_VERSION:-}" \
         -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
         -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
         -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" &&
       cmake --build "$tree" -j"$(nproc)" &&
       (cd "$tree" && rm -f palovire_*.deb && cpack); } >"$log" 2>&1; then
  cat "$log" >&2
  echo "package.sh: the package was not made (the log above is in $log)" >&2
  exit 1
fi
debs=("$tree"/palovire_*.deb)
mv -f "${debs[@]}" build/
deb=build/$(basename "${debs[0]}")
echo "$deb"
echo "Install it with: sudo apt install ./$deb" >&2
