"""Runs flashcheck --whole-frame over each of IRIS's test videos that has an
expected log of flash figures, and compares frame by frame; prints how many
frames agree per clip and the first disagreements; exits 1 on any."""
import csv
import os
import subprocess
import sys

flashcheck, data, work = sys.argv[1:4]
# IRIS's log columns, ours beside them (flashcheck --csv).
COLUMNS = [
    ("LuminanceTransitions", "lum_transitions"),
    ("RedTransitions", "red_transitions"),
    ("LuminanceExtendedFailCount", "lum_extended_frames"),
    ("RedExtendedFailCount", "red_extended_frames"),
    ("FlashLuminanceFailedFrame", "lum_result"),
    ("FlashRedFailedFrame", "red_result"),
]


def rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


failed = False
clips = 0
logs = os.path.join(data, "ExpectedVideoLogFiles")
for name in sorted(os.listdir(logs)):
    clip = name.replace("_RELATIVE.csv", "")
    video = os.path.join(data, "TestVideos", clip + ".mp4")
    expected = rows(os.path.join(logs, name))
    # Logs of the pattern detector alone have no flash counts.
    if (not expected or any(t not in expected[0] for t, _ in COLUMNS)
            or not os.path.exists(video)):
        continue
    clips += 1
    ours_path = os.path.join(work, clip + ".csv")
    run = subprocess.run([flashcheck, "--whole-frame", "--csv", ours_path, video],
                         capture_output=True, text=True)
    if run.returncode not in (0, 1):
        print(f"{clip}: flashcheck exit {run.returncode}: {run.stderr.strip()}")
        failed = True
        continue
    ours = rows(ours_path)
    agree = 0
    wrong = []
    for i, (theirs, mine) in enumerate(zip(expected, ours)):
        a = [int(float(theirs[t])) for t, _ in COLUMNS]
        b = [int(mine[o]) for _, o in COLUMNS]
        if a == b:
            agree += 1
        else:
            wrong.append(f"frame {i + 1}: IRIS {a}, ours {b}")
    verdict = "fail" if run.returncode == 1 else "pass"
    print(f"{clip}: {agree} of {len(expected)} frames agree ({len(ours)} analysed; "
          f"flashcheck: {verdict})")
    for line in wrong[:5]:
        print("  " + line)
    if wrong or len(ours) != len(expected):
        failed = True
if clips == 0:
    print("no clip with flash figures in " + logs)
    failed = True
sys.exit(1 if failed else 0)
