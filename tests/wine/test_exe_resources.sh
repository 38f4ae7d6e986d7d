#!/usr/bin/env bash
# palovire.exe as Explorer and Windows read it: an icon in several sizes, the
# version information of the version --version prints, and a manifest that
# declares per-monitor DPI awareness (PerMonitorV2, with the older flag for
# older Windows) and the Windows versions it supports; README.txt beside it.
# Read back from the built exe with icoutils' wrestool.
source "$(dirname "$0")/lib.sh"
command -v wrestool >/dev/null || fail "icoutils' wrestool is needed (scripts/deps.sh windows)"
unpack
exe=$APP/palovire.exe

listed=$(wrestool -l "$exe")
note "$listed"
for type in '\[type=icon ' '\[type=group_icon ' '\[type=version ' '^--type=24 --name=1 '; do
  grep -q -- "$type" <<<"$listed" || fail "no resource matching $type: $listed"
done

# The icon: every size Windows asks for, in colour with transparency.
wrestool -x --type=group_icon "$exe" >"$ARTIFACTS/palovire.ico"
sizes=$(identify -format '%wx%h %A\n' "$ARTIFACTS/palovire.ico" | sort -un -t x -k1)
note "icon: $(tr '\n' ' ' <<<"$sizes")"
for size in 16 24 32 48 256; do
  grep -Eq "^${size}x${size} (Blend|True)\$" <<<"$sizes" || fail "no ${size}x${size} icon with alpha: $sizes"
done
# Not a blank: the 32-pixel picture has light and dark in it.
spread=$(convert "$ARTIFACTS/palovire.ico[2]" -background black -flatten -format '%[fx:standard_deviation]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.1) }' || fail "the icon is (nearly) one colour: $spread"

# The version information: the fixed numbers and the strings.
run_demo --version
[[ $RUN_EXIT -eq 0 ]] || fail "--version exited $RUN_EXIT"
version=$(tr -d '\r' <"$ARTIFACTS/run.log" | sed -n 's/^palovire //p')
[[ -n $version ]] || fail "--version printed: $(cat "$ARTIFACTS/run.log")"
wrestool -x --raw --type=version "$exe" >"$ARTIFACTS/version.bin"
strings -el "$ARTIFACTS/version.bin" >"$ARTIFACTS/version.txt"
note "version strings: $(tr '\n' '|' <"$ARTIFACTS/version.txt")"
for key in FileVersion ProductVersion; do
  value=$(grep -A1 -x "$key" "$ARTIFACTS/version.txt" | tail -1)
  [[ $value == "$version" ]] || fail "$key is \"$value\", --version says \"$version\""
done
for pair in "ProductName:Palovire Demo" "FileDescription:Palovire Demo" "OriginalFilename:palovire.exe"; do
  value=$(grep -A1 -x "${pair%%:*}" "$ARTIFACTS/version.txt" | tail -1)
  [[ $value == "${pair#*:}" ]] || fail "${pair%%:*} is \"$value\""
done
# VS_FIXEDFILEINFO: the signature, then the structure's version, then the
# file version as major.minor (high word first) and patch.build.
read -r ms ls < <(od -A n -t x4 -v -w4 "$ARTIFACTS/version.bin" | tr -d ' ' |
  awk '/^feef04bd$/ && !f { f = NR } f && NR == f + 2 { ms = $1 } f && NR == f + 3 { print ms, $1; exit }')
[[ -n ${ls:-} ]] || fail "no VS_FIXEDFILEINFO in the version resource"
numbers="$((16#${ms:0:4})).$((16#${ms:4:4})).$((16#${ls:0:4})).$((16#${ls:4:4}))"
[[ $numbers == "${version%% *}.0" ]] || fail "the fixed file version is $numbers, --version says $version"

# The manifest.
wrestool -x --raw --type=24 --name=1 "$exe" >"$ARTIFACTS/manifest.xml"
grep -q '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' "$ARTIFACTS/manifest.xml" ||
  fail "no PerMonitorV2 awareness: $(cat "$ARTIFACTS/manifest.xml")"
grep -q '<dpiAware[^>]*>true/pm</dpiAware>' "$ARTIFACTS/manifest.xml" || fail "no dpiAware fallback"
for id in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
  4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
  8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  grep -q "<supportedOS Id=\"{$id}\"/>" "$ARTIFACTS/manifest.xml" || fail "supportedOS $id missing"
done
xmllint --noout "$ARTIFACTS/manifest.xml" 2>/dev/null || ! command -v xmllint >/dev/null ||
  fail "the manifest is not well-formed XML"

# README.txt beside the program, for Notepad.
readme=$APP/README.txt
[[ -f $readme ]] || fail "no README.txt beside palovire.exe"
[[ $(grep -c $'\r$' "$readme") -eq $(wc -l <"$readme") ]] || fail "README.txt has Unix line ends"
for words in palovire.exe --windowed --fit --capture Escape Space OpenGL Data; do
  grep -q -- "$words" "$readme" || fail "README.txt does not mention $words"
done
