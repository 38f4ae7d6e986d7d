#!/usr/bin/env bash
# Where the demo finds Data/ when it is not run from the repository: beside
# its executable when the working folder has none (or an unrelated one); the
# working folder's own content first when it has some; and a Data folder it
# cannot write its sync log into is read all the same, without a word about
# the log.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/install_lib.sh"
unset DISPLAY WAYLAND_DISPLAY
repo=$(pwd)
make_reference

# A copy of the program unpacked somewhere, with its Data beside it.
app=$WORK/app
mkdir -p "$app/Data"
cp "$(realpath "$DEMO")" "$app/palovire"
cp "$repo"/Data/* "$app/Data/"
rm -f "$app/Data/foo.log"
chmod -R a+rX "$app"

# 1. Run from a folder with no Data, and from one whose Data is unrelated:
#    the content beside the program, the repository's picture, and the sync
#    log beside the program too.
for holds in nothing unrelated; do
  here=$WORK/from-$holds
  mkdir -p "$here"
  [[ $holds == nothing ]] || { mkdir "$here/Data" && echo "notes" >"$here/Data/notes.txt"; }
  rm -f "$app/Data/foo.log"
  capture_15s "$here" "$app/palovire" "$WORK/out-$holds"
  [[ $CAPTURE_EXIT -eq 0 ]] || fail "from a folder with $holds: exit $CAPTURE_EXIT: $CAPTURE_ERR"
  found_everything "from a folder with $holds"
  cmp -s "$REFERENCE" "$WORK/out-$holds/frame000060.png" ||
    fail "from a folder with $holds: the frame of 15 s is not the repository's"
  [[ -f $app/Data/foo.log && ! -s $app/Data/foo.log ]] ||
    fail "from a folder with $holds: no empty sync log beside the program"
  [[ $holds == nothing ]] || [[ $(ls "$here/Data") == notes.txt ]] ||
    fail "the unrelated Data was written into: $(ls "$here/Data")"
done

# 2. A working folder with content of its own wins over the copy beside the
#    program: here the sphere wears the twirl picture.
mine=$WORK/mine
mkdir -p "$mine/Data"
cp "$repo"/Data/* "$mine/Data/"
rm -f "$mine/Data/foo.log" "$app/Data/foo.log"
cp "$repo/Data/twirl.jpg" "$mine/Data/green.jpg"
capture_15s "$mine" "$app/palovire" "$WORK/out-mine"
[[ $CAPTURE_EXIT -eq 0 ]] || fail "with content of its own: exit $CAPTURE_EXIT: $CAPTURE_ERR"
found_everything "with content of its own"
! cmp -s "$REFERENCE" "$WORK/out-mine/frame000060.png" ||
  fail "the working folder's own green.jpg was not used"
[[ -f $mine/Data/foo.log ]] || fail "the sync log is not in the working folder's Data"
[[ ! -e $app/Data/foo.log ]] || fail "the sync log was written beside the program instead"

# 3. Data the log cannot be written into: the run is the same, exit 0, and
#    nothing said about the log. A foo.log that is a folder fails the open
#    for anyone, root included; a read-only folder is tried as a user who
#    cannot write it (nobody, when this runs as root).
run_as=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 &&
    run_as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
for kind in log-is-a-folder read-only-folder; do
  rm -rf "$app/Data/foo.log"
  prefix=()
  case $kind in
    log-is-a-folder) mkdir "$app/Data/foo.log" ;;
    read-only-folder)
      if [[ $(id -u) -eq 0 && ${#run_as[@]} -eq 0 ]]; then
        note "no user without root's rights to try a read-only folder as; skipped"
        continue
      fi
      chmod a-w "$app/Data"
      prefix=("${run_as[@]}") ;;
  esac
  here=$WORK/from-$kind
  mkdir -p "$here" && chmod 777 "$here"
  capture_15s "$here" "$app/palovire" "$here/out" env HOME="$here" "${prefix[@]}"
  chmod u+w "$app/Data"
  [[ $CAPTURE_EXIT -eq 0 ]] || fail "$kind: exit $CAPTURE_EXIT: $CAPTURE_ERR"
  found_everything "$kind"
  # Only the capture's own progress lines: no word about the log, nor anything else.
  others=$(grep -v '^capture: ' <<<"$CAPTURE_ERR" || true)
  [[ -z $others ]] || fail "$kind: the program said more than its progress: $others"
  cmp -s "$REFERENCE" "$here/out/frame000060.png" || fail "$kind: the frame of 15 s differs"
  case $kind in
    log-is-a-folder) [[ -d $app/Data/foo.log ]] || fail "the folder in foo.log's place was replaced" ;;
    read-only-folder) [[ ! -e $app/Data/foo.log ]] || fail "a log appeared in a read-only folder" ;;
  esac
done

note "data folders: beside the program, the working folder's own first, unwritable ones read quietly"
