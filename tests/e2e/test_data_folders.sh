#!/usr/bin/env bash
# Where the demo finds Data/ when it is not run from the repository: beside
# its executable when the working folder has none (or an unrelated one); the
# working folder's own content first when it has some; a Data folder it
# cannot write its sync log into is read all the same, without a word about
# the log; and a foo.log that is no plain file (a link, a FIFO, a folder) is
# left exactly as it is, with one line saying so, and the run goes on.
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

# 3. Data the log cannot or must not be written into: the run is the same,
#    exit 0. A read-only folder is tried as a user who cannot write it
#    (nobody, when this runs as root), and nothing is said about the log. A
#    foo.log that is a folder, a link (to a file of the user's, or to nothing)
#    or a FIFO is refused for anyone, root included: left as it was, one line
#    naming it, and no wait on the FIFO (the capture's timeout would end it).
run_as=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 &&
    run_as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
echo "a file of the user's" >"$WORK/victim.txt"
for kind in log-is-a-folder log-is-a-link log-is-a-dangling-link log-is-a-fifo read-only-folder; do
  rm -rf "$app/Data/foo.log"
  prefix=()
  case $kind in
    log-is-a-folder) mkdir "$app/Data/foo.log" ;;
    log-is-a-link) ln -s ../../victim.txt "$app/Data/foo.log" ;;
    log-is-a-dangling-link) ln -s ../../made-by-the-demo.txt "$app/Data/foo.log" ;;
    log-is-a-fifo) mkfifo "$app/Data/foo.log" ;;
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
  # Besides the capture's own progress lines: for a refused log one line
  # naming it, for a read-only folder nothing.
  others=$(grep -v '^capture: ' <<<"$CAPTURE_ERR" || true)
  if [[ $kind == read-only-folder ]]; then
    [[ -z $others ]] || fail "$kind: the program said more than its progress: $others"
  else
    [[ $(grep -c . <<<"$others") -eq 1 && $others == *"$app/Data/foo.log"*"is left as it is"* ]] ||
      fail "$kind: not one line naming the log: $others"
  fi
  cmp -s "$REFERENCE" "$here/out/frame000060.png" || fail "$kind: the frame of 15 s differs"
  case $kind in
    log-is-a-folder) [[ -d $app/Data/foo.log ]] || fail "the folder in foo.log's place was replaced" ;;
    log-is-a-link | log-is-a-dangling-link) [[ -L $app/Data/foo.log ]] || fail "$kind: the link was replaced" ;;
    log-is-a-fifo) [[ -p $app/Data/foo.log ]] || fail "the FIFO was replaced" ;;
    read-only-folder) [[ ! -e $app/Data/foo.log ]] || fail "a log appeared in a read-only folder" ;;
  esac
  [[ $(cat "$WORK/victim.txt") == "a file of the user's" ]] || fail "$kind: the user's file was written"
  [[ ! -e $WORK/made-by-the-demo.txt ]] || fail "$kind: the dangling link's target was made"
done

note "data folders: beside the program, the working folder's own first, unwritable ones read quietly, a foo.log that is no plain file left alone"
