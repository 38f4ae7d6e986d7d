"""The Linux capture's pictures and sound that the page is compared with.

Usage: reference.py PALOVIRE OUT_DIR
Runs PALOVIRE --capture at FPS frames a second once for each moment of
MOMENTS (one frame each; the 12 s one a whole second, for the sound test),
leaving OUT_DIR/tNN/frameNNNNNN.png and OUT_DIR/tNN/audio.wav; and with
--gentle for each moment of GENTLE_MOMENTS, in OUT_DIR/gentle-tNN/. Quick
when they are there already.
"""
import os
import subprocess
import sys

FPS = 10
MOMENTS = (3, 12, 28, 40, 45)
SOUND_MOMENT = 12
# A moment of the twirl, whose gentle picture is another than the default's.
GENTLE_MOMENTS = (28,)


def folder_name(seconds, gentle=False):
    return ("gentle-t%02d" if gentle else "t%02d") % seconds


def frame_path(out_dir, seconds, gentle=False):
    return os.path.join(out_dir, folder_name(seconds, gentle), "frame%06d.png" % (seconds * FPS))


def wav_path(out_dir, seconds):
    return os.path.join(out_dir, "t%02d" % seconds, "audio.wav")


def main():
    palovire, out_dir = sys.argv[1], sys.argv[2]
    source_dir = os.environ.get("PALOVIRE_SOURCE_DIR", os.getcwd())
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    # Without ffmpeg on the PATH the capture writes frames and audio.wav only.
    env["PATH"] = os.pathsep.join(p for p in env.get("PATH", "").split(os.pathsep)
                                  if not os.path.exists(os.path.join(p, "ffmpeg")))
    moments = [(seconds, False) for seconds in MOMENTS]
    moments += [(seconds, True) for seconds in GENTLE_MOMENTS]
    for seconds, gentle in moments:
        if os.path.exists(frame_path(out_dir, seconds, gentle)):
            continue
        length = 1.0 if seconds == SOUND_MOMENT and not gentle else 0.05
        folder = os.path.join(out_dir, folder_name(seconds, gentle))
        subprocess.run([palovire, "--capture", folder, "--fps", str(FPS), "--frames",
                        "--from", str(seconds), "--to", str(seconds + length)] +
                       (["--gentle"] if gentle else []),
                       cwd=source_dir, env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
