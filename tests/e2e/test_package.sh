#!/usr/bin/env bash
# The Debian package, made by CPack from the tested build tree (the build is
# reused, not redone): its files and their owners, its control fields
# (dependencies found from the binary, ffmpeg suggested), and the packaged
# program playing from an unrelated folder once unpacked.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/install_lib.sh"
unset DISPLAY WAYLAND_DISPLAY
build=$(dirname "$(realpath "$DEMO")")
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is needed (scripts/deps.sh test)"

cpack --config "$build/CPackConfig.cmake" -B "$WORK/cpack" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -20 "$WORK/cpack.log")"
debs=("$WORK"/cpack/palovire_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "no single package: $(ls "$WORK/cpack")"
deb=${debs[0]}
version=$("$DEMO" --version | awk '{ print $2 }')
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "palovire_${version}_${arch}.deb" ]] || fail "package named $(basename "$deb")"

# 1. The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == palovire ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), not $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == games ]] || fail "Section: $(field Section)"
[[ $(field Suggests) == *ffmpeg* ]] || fail "Suggests: $(field Suggests)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
# by_name NAME: Depends names package NAME (alone, versioned or as an alternative).
by_name() { tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | grep -qx "$1"; }
for package in libsdl2-2.0-0 libmpg123-0 libgl1 libegl1 libjpeg62-turbo libpng16-16; do
  by_name "$package" || fail "Depends does not name $package: $depends"
done
[[ $depends == *"libsdl2-2.0-0 (>="* ]] || fail "Depends does not version SDL2 from the binary: $depends"

# 2. The files: those of an installation under /usr, nothing else, owned by
#    root, the program executable and its content readable by all.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' <<<"$listing" | sort)
[[ $files == "$(installed_files)" ]] ||
  fail "the package's files differ: $(diff <(installed_files) <(echo "$files") || true)"
[[ -z $(awk '$6 !~ /^\.\/usr\// { print }' <<<"$listing") ]] || fail "files outside /usr"
[[ -z $(awk '$2 != "root/root" { print }' <<<"$listing") ]] || fail "files not owned by root"
grep -qE '^-rwxr-xr-x .* \./usr/bin/palovire$' <<<"$listing" || fail "usr/bin/palovire is not 0755"
[[ -z $(grep ' ./usr/share/' <<<"$listing" | awk '$1 !~ /^d/ && $1 != "-rw-r--r--" { print }') ]] ||
  fail "shared files not 0644"

# 3. Unpacked, the packaged program plays from an unrelated folder.
make_reference
dpkg-deb -x "$deb" "$WORK/root"
mkdir -p "$WORK/elsewhere"
capture_15s "$WORK/elsewhere" "$WORK/root/usr/bin/palovire" "$WORK/out"
[[ $CAPTURE_EXIT -eq 0 ]] || fail "the packaged program exited $CAPTURE_EXIT: $CAPTURE_ERR"
found_everything "the packaged program"
cmp -s "$REFERENCE" "$WORK/out/frame000060.png" || fail "the packaged program's frame of 15 s differs"

note "package: $(basename "$deb"), its fields, files and owners; it plays once unpacked"
