#!/usr/bin/env bash
# cmake --install into a prefix of its own: exactly the files a user needs,
# and the installed program plays from an unrelated folder, with the same
# pictures as from the repository, writing nothing into its installed data.
# The manual page and the desktop entry are checked as their readers would.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/install_lib.sh"
unset DISPLAY WAYLAND_DISPLAY
build=$(dirname "$(realpath "$DEMO")")
repo=$(pwd)

prefix=$WORK/prefix
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"

# 1. What is installed, and nothing else (no tests, benchmarks, tools or sync log).
expected=$(installed_files)
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[[ $installed == "$expected" ]] ||
  fail "installed files differ from the expected ones: $(diff <(echo "$expected") <(echo "$installed") || true)"
[[ -x $prefix/bin/palovire ]] || fail "bin/palovire is not executable"
for name in "${DATA_FILES[@]}"; do
  cmp -s "$repo/Data/$name" "$prefix/share/palovire/Data/$name" || fail "installed $name differs"
done
cmp -s "$repo/LICENSE" "$prefix/share/doc/palovire/copyright" || fail "copyright is not the licence"

# 2. From an unrelated folder that has a Data folder of its own, unrelated:
#    the installed content, the same picture as from the repository, no log
#    in the installed folder and nothing made in the working folder.
make_reference
elsewhere=$WORK/elsewhere
mkdir -p "$elsewhere/Data"
echo "my own notes" >"$elsewhere/Data/notes.txt"
capture_15s "$elsewhere" "$prefix/bin/palovire" "$WORK/installed"
[[ $CAPTURE_EXIT -eq 0 ]] || fail "the installed program exited $CAPTURE_EXIT: $CAPTURE_ERR"
found_everything "the installed program"
cmp -s "$REFERENCE" "$WORK/installed/frame000060.png" ||
  fail "the installed program's frame of 15 s is not the repository's"
[[ ! -e $prefix/share/palovire/Data/foo.log ]] || fail "the sync log was written into the installed Data"
[[ $(ls "$elsewhere/Data") == notes.txt ]] || fail "the working folder's Data was written into: $(ls "$elsewhere/Data")"

# 3. The installed tree moved elsewhere still finds its content.
mv "$prefix" "$WORK/moved"
capture_15s "$elsewhere" "$WORK/moved/bin/palovire" "$WORK/moved-out"
[[ $CAPTURE_EXIT -eq 0 ]] || fail "the moved program exited $CAPTURE_EXIT: $CAPTURE_ERR"
found_everything "the moved program"
cmp -s "$REFERENCE" "$WORK/moved-out/frame000060.png" || fail "the moved program's frame of 15 s differs"
prefix=$WORK/moved

# 4. --version names the project's version; the manual page has the same,
#    renders without a warning and explains every option --help lists.
version=$("$prefix/bin/palovire" --version)
[[ $version =~ ^palovire\ [0-9]+\.[0-9]+\.[0-9]+ ]] || fail "--version printed: $version"
page=$WORK/palovire.6
gzip -dc "$prefix/share/man/man6/palovire.6.gz" >"$page"
project_version=$(echo "$version" | awk '{ print $2 }')
grep -q "^\.TH PALOVIRE 6 .*\"Palovire Demo $project_version\"" "$page" ||
  fail "the manual page does not carry version $project_version: $(head -1 "$page")"
warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
[[ -z $warnings ]] || fail "the manual page has warnings: $warnings"
options=$("$prefix/bin/palovire" --help | grep -oE -- '--[a-z]+' | sort -u)
for option in $options; do
  grep -qF -- "\\-\\-${option#--}" "$page" || fail "the manual page does not explain $option"
done

# 5. The desktop entry is valid; it starts the installed program full screen
#    at the display's own size, with a window and the 800 x 600 switch as
#    its other actions.
desktop=$prefix/share/applications/palovire.desktop
if command -v desktop-file-validate >/dev/null; then
  problems=$(desktop-file-validate "$desktop" 2>&1) || fail "the desktop entry is not valid: $problems"
fi
grep -qx 'Exec=palovire --fit' "$desktop" || fail "the desktop entry does not start palovire --fit"
[[ $(grep -x 'Exec=palovire.*' "$desktop" | sort | tr '\n' ' ') == "Exec=palovire Exec=palovire --fit Exec=palovire --windowed " ]] ||
  fail "the desktop entry's actions are not --fit, --windowed and the switch: $(grep Exec= "$desktop")"
grep -qx 'Icon=palovire' "$desktop" || fail "the desktop entry's icon is not palovire"

note "install: the files a user needs, plays from anywhere, writes nothing into its data"
