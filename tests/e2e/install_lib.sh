# Shared by the tests of the installed and packaged demo, and of the demo run
# away from the repository: a folder of their own, removed when the test ends
# however it ends; what an installation holds; and one captured frame at
# 15 s, inside the wave scene, as the proof that the content was found.
# Source it after lib.sh.

WORK=$(mktemp -d /tmp/palovire-install.XXXXXX)
chmod 755 "$WORK" # other users' runs reach into it
finish() {
  cleanup
  rm -rf "$WORK"
  [[ -n ${E2E_ARTIFACTS:-} ]] || rm -rf "$ARTIFACTS"
}
trap finish EXIT

# The shipped content.
DATA_FILES=(Creds.png Greetz.png Logo.png Logo2.png bottom.png circle.ebr green.jpg happyhc.mp3
            hisphere2.ebr top.png torus2.ebr twirl.jpg wierd.jpg)

# installed_files: every file an installation holds, relative to its prefix, sorted.
installed_files() {
  {
    printf '%s\n' bin/palovire share/applications/palovire.desktop share/doc/palovire/README.md \
      share/doc/palovire/copyright share/man/man6/palovire.6.gz share/pixmaps/palovire.png
    printf 'share/palovire/Data/%s\n' "${DATA_FILES[@]}"
  } | sort
}

# capture_15s FOLDER PROGRAM OUT [PREFIX...]: from FOLDER, PROGRAM captures
# the frame of 15 s (4 a second: OUT/frame000060.png), with no ffmpeg on its
# PATH, run through PREFIX if given (another user, say). Sets CAPTURE_EXIT
# and CAPTURE_ERR, everything it printed.
capture_15s() {
  local folder=$1 program=$2 out=$3; shift 3
  set +e
  CAPTURE_ERR=$(cd "$folder" && timeout 120 "$@" env PATH=/nonexistent "$program" \
    --capture "$out" --fps 4 --from 15 --to 15.25 2>&1)
  CAPTURE_EXIT=$?
  set -e
}

# shows_sphere FRAME: the green sphere fills the middle of the picture.
shows_sphere() {
  local means
  means=$(convert "$1" -crop 100x100+350+250 +repage -format '%[fx:minima] %[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:)
  awk -v m="$means" 'BEGIN { split(m, v, " "); exit !(v[1] > 0.02 && v[3] > v[2] && v[3] > v[4] && v[3] > 0.3) }'
}

# REFERENCE: the frame of 15 s run from the repository, with its own Data/.
REFERENCE=$WORK/reference/frame000060.png
make_reference() {
  capture_15s . "$(realpath "$DEMO")" "$WORK/reference"
  [[ $CAPTURE_EXIT -eq 0 && -f $REFERENCE ]] || fail "the capture from the repository failed: $CAPTURE_ERR"
  shows_sphere "$REFERENCE" || fail "no sphere at 15 s even from the repository"
}

# found_everything WHAT: the last capture, of WHAT, reported nothing missing.
found_everything() {
  [[ $CAPTURE_ERR != *"not found"* && $CAPTURE_ERR != *"Unable to load"* && $CAPTURE_ERR != *BASS* ]] ||
    fail "$1: something was not found: $CAPTURE_ERR"
}
