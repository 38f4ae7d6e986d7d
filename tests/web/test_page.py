"""The demo's page in headless Chromium, served from a local web server.

Usage: test_page.py CHECK PAGE_DIR REFERENCE_DIR OUT_DIR [ENGINE]
ENGINE is chromium (the default), firefox or webkit (browser.py). CHECK is one of: pictures, sound, no-sound, keys, content, no-webgl, disk, whole-run,
notice.
PAGE_DIR is build-web/palovire-web; REFERENCE_DIR holds the Linux capture
(reference.py); the browser's pictures are left in OUT_DIR. Exit 0 when the
check passes; what failed is printed.
"""
import base64
import os
import re
import shutil
import struct
import sys
import time
import wave

import numpy

import browser
import pictures
import reference

failures = []
ENGINE = "chromium"


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)
    return condition


def save(out_dir, name, png):
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(png)


def wait_running(page):
    """Waits until the program has started its passes."""
    page.wait_for("document.title == 'Palovire Demo (running)'", timeout=120)


def render_frame(page, frame):
    """Frame `frame` of a capture at reference.FPS, read back in the task that drew it."""
    url = page.evaluate(
        "Module._palovire_render_frame(%d, %d) ? "
        "document.getElementById('canvas').toDataURL('image/png') : ''" % (frame, reference.FPS))
    check(url, "frame %d was not drawn" % frame)
    return base64.b64decode(url.split(",", 1)[1]) if url else b""


def check_pictures(page_dir, reference_dir, out_dir):
    server = browser.PageServer(page_dir)
    try:
        with browser.open_browser(ENGINE) as page:
            page.open(server.url + "?autostart&hold&mute")
            wait_running(page)
            seen = {}
            for seconds in (3, 12, 28, 40):
                png = render_frame(page, seconds * reference.FPS)
                if not png:
                    continue
                save(out_dir, "browser-%02ds.png" % seconds, png)
                shown = pictures.load(png)
                seen[seconds] = shown
                expected = pictures.load(reference.frame_path(reference_dir, seconds))
                mean, far = pictures.difference(shown, expected)
                print("%2d s: mean difference %.2f, far pixels %.4f" % (seconds, mean, far))
                check(pictures.agree(shown, expected),
                      "the picture at %d s differs from the capture's (mean %.2f, far %.4f)" %
                      (seconds, mean, far))
            # The comparison tells scenes apart: each picture against the
            # capture of another moment must fail.
            for shown_at, expected_at in ((3, 12), (12, 28), (28, 40), (40, 3)):
                if shown_at in seen:
                    wrong = pictures.load(reference.frame_path(reference_dir, expected_at))
                    check(not pictures.agree(seen[shown_at], wrong),
                          "the picture at %d s passes for the one at %d s" % (shown_at, expected_at))
            # Nor does a picture pass with its inset left black, as it was
            # while gl4es gave framebuffer objects no colour.
            if 28 in seen:
                blacked = seen[28].copy()
                blacked[46:135, 661:779] = 0
                check(not pictures.agree(blacked, pictures.load(
                    reference.frame_path(reference_dir, 28))),
                      "the picture at 28 s passes with its inset black")
            check_vertex_precision(page)
            check(not page.console_errors(), "console errors: %s" % page.console_errors())
    finally:
        server.close()


# Every vertex shader the page compiled, as WebGL was given it: those of the
# programs and those not yet deleted.
VERTEX_SOURCES = """(function () {
    var shaders = GL.shaders.slice();
    GL.programs.forEach(function (program) {
        if (program)
            shaders = shaders.concat(GLctx.getAttachedShaders(program) || []);
    });
    var vertex = [];
    shaders.forEach(function (shader) {
        if (shader && vertex.indexOf(shader) < 0 &&
            GLctx.getShaderParameter(shader, GLctx.SHADER_TYPE) == GLctx.VERTEX_SHADER)
            vertex.push(shader);
    });
    return vertex.map(function (shader) { return GLctx.getShaderSource(shader); });
})()"""

DEFAULT_PRECISION = re.compile(r"^\s*precision\s+(lowp|mediump|highp)\s+float\s*;", re.M)


def check_vertex_precision(page):
    """The scenes' vertex work is at highp: where mediump is 16 bits (WebKit,
    phones) the sphere map's eye-space normalize overflows and gives every
    vertex the same texture coordinate."""
    sources = page.evaluate(VERTEX_SOURCES)
    fixed_function = [s for s in sources if "gl_Position" in s and "_gl4es_Vertex" in s]
    check(any("reflect(" in s for s in fixed_function),
          "no vertex shader of the sphere map among the %d compiled" % len(sources))
    for source in fixed_function:
        default = DEFAULT_PRECISION.search(source)
        check(default and default.group(1) == "highp",
              "a vertex shader of the scenes works at %s:\n%s" %
              (default.group(1) if default else "no stated precision", source))


def wav_samples(path):
    with wave.open(path) as w:
        data = w.readframes(w.getnframes())
    return list(struct.unpack("<%dh" % (len(data) // 2), data))


RECORD_CAP = 10 * 44100 * 2

# Firefox's outputLatency can hang the tab for good (it asks the sound server
# while holding a lock its audio thread needs): the page must not read it
# there. This stands in for it and counts the reads.
COUNT_OUTPUT_LATENCY_READS = """() => {
    window.palovireOutputLatencyReads = 0;
    if (window.AudioContext && "outputLatency" in AudioContext.prototype)
        Object.defineProperty(AudioContext.prototype, "outputLatency", {configurable: true,
            get: function () { window.palovireOutputLatencyReads += 1; return 0; }});
}"""


def check_sound(page_dir, reference_dir, out_dir):
    seconds = reference.SOUND_MOMENT
    expected = wav_samples(reference.wav_path(reference_dir, seconds))
    wanted = len(expected)  # a second of stereo samples
    # Chromium plays into nothing (headless, muted); the others into a sink
    # of a sound server of their own, whose output is recorded.
    sound = browser.SoundServer() if ENGINE != "chromium" else None
    server = browser.PageServer(page_dir)
    try:
        options = {"env": sound.env()} if sound else {}
        with browser.open_browser(ENGINE, **options) as page:
            if ENGINE == "firefox":
                page.call("script.addPreloadScript", functionDeclaration=COUNT_OUTPUT_LATENCY_READS)
            if sound:
                sound.start_recording()
            page.open(server.url + "?autostart&from=%d&record=%d" % (seconds, wanted))
            wait_running(page)
            page.wait_for("Module.palovireRecorded >= %d" % wanted, timeout=60)
            if ENGINE == "firefox":
                reads = page.evaluate("window.palovireOutputLatencyReads")
                check(reads == 0, "the page read Firefox's outputLatency %s times" % reads)
            rate = page.evaluate("Module.palovireAudio.context.sampleRate")
            check(rate == 44100, "Web Audio runs at %s Hz, not at the soundtrack's 44100" % rate)
            given = page.evaluate("Array.from(Module.palovireRecord.subarray(0, %d))" % wanted)
            # Started earlier, the same second comes from what the page
            # decodes in slices between frames after the start (it decodes
            # only the first seconds before): the same samples.
            later = earlier_start_sound(page, server.url, seconds, wanted)
            check("No sound" not in page.page_text(),
                  "with sound playing the page says %r" % page.page_text())
            if sound:
                page.pump(3.0)  # the recorded second played out, and the output's latency
                check_heard(sound.recorded(), expected, seconds)
            # The recording is as long as asked, never longer than ten seconds.
            for asked, length in (("999999999", RECORD_CAP), ("882001", RECORD_CAP),
                                  ("88200", 88200), ("-5", 0), ("lots", 0)):
                page.open(server.url + "?mute&record=" + asked)
                page.wait_for("typeof Module == 'object' && !!Module.palovireRecord", timeout=30)
                kept = page.evaluate("Module.palovireRecord.length")
                check(kept == length, "?record=%s keeps %s samples, not %d" % (asked, kept, length))
    finally:
        server.close()
        if sound:
            sound.close()
    # What the device was given first is the soundtrack from that moment on,
    # sample for sample, but for the last bit: the browser's mpg123 decodes
    # with its generic C code, Debian's Linux one with x86 assembly that
    # rounds a little apart (about 2 samples in 1000 differ by 1).
    same = sum(1 for a, b in zip(given, expected) if a == b)
    worst = max(abs(a - b) for a, b in zip(given, expected))
    print("sound: %d of %d samples as the capture's audio.wav from %d s, the others %d apart at most"
          % (same, wanted, seconds, worst))
    check(len(given) == wanted, "Web Audio was given %d samples, not %d" % (len(given), wanted))
    check(worst <= 1 and same >= 0.99 * wanted,
          "the sound given to Web Audio is not the capture's from %d s "
          "(%d of %d samples the same, %d apart at most)" % (seconds, same, wanted, worst))
    check(any(given), "the sound given to Web Audio is silent")
    same = sum(1 for a, b in zip(later, expected) if a == b)
    worst = max(abs(a - b) for a, b in zip(later, expected))
    print("sound started %d s earlier: %d of %d samples of the second at %d s as audio.wav's, "
          "the others %d apart at most" % (EARLIER, same, wanted, seconds, worst))
    check(len(later) == wanted and worst <= 1 and same >= 0.99 * wanted,
          "started at %d s, the sound at %d s is not the capture's (%d of %d samples the same, "
          "%d apart at most)" % (seconds - EARLIER, seconds, same, wanted, worst))


# How much earlier than the compared second the second sound check starts:
# past the seconds the page decodes before it starts (two, and two more ahead).
EARLIER = 6


def earlier_start_sound(page, url, seconds, wanted):
    """The samples given to Web Audio for the second at `seconds` when the
    page starts EARLIER seconds before it."""
    total = (EARLIER + 1) * 44100 * 2
    page.open(url + "?autostart&from=%d&record=%d" % (seconds - EARLIER, total))
    wait_running(page)
    page.wait_for("Module.palovireRecorded >= %d" % total, timeout=60)
    return page.evaluate("Array.from(Module.palovireRecord.subarray(%d, %d))"
                         % (total - wanted, total))


def best_lag(signal, part):
    """Where part fits signal best: the peak of their cross-correlation."""
    size = 1 << int(numpy.ceil(numpy.log2(len(signal) + len(part))))
    spectrum = numpy.fft.rfft(signal, size) * numpy.conj(numpy.fft.rfft(part, size))
    return int(numpy.argmax(numpy.fft.irfft(spectrum, size)[:len(signal) - len(part) + 1]))


def check_heard(recorded, expected, seconds):
    """The sound server's sink played the capture's second from `seconds` on.
    Each tenth of it is looked for in the recording on its own, sample for
    sample but for rounding: 4410 samples that match cannot come by chance.
    The page's audio callback runs on its one thread, so a busy machine
    starves the output and cuts tenths with gaps (at a load of 19 on 2
    cores 4 of 10 were whole; at about 10, 91 % of the whole second's
    samples were within 1 of the capture's): 3 must be whole."""
    heard = numpy.frombuffer(recorded, dtype="<i2").astype(numpy.float64)[0::2]
    want = numpy.array(expected[0::2], dtype=numpy.float64)
    if len(heard) < len(want):
        check(False, "the sink played %.2f s, less than the second asked for" %
              (len(heard) / 44100))
        return
    tenth = len(want) // 10
    found = 0
    for start in range(0, 10 * tenth, tenth):
        part = want[start:start + tenth]
        lag = best_lag(heard, part)
        if float(numpy.mean(numpy.abs(heard[lag:lag + tenth] - part) <= 2)) >= 0.9:
            found += 1
    print("heard: %d of 10 tenths of the second from %d s found in the sink's recording "
          "(%.1f s), each 90 %% or more of its samples within 2" %
          (found, seconds, len(heard) / 44100))
    check(found >= 3, "the sink did not play the capture's second from %d s "
          "(%d of 10 tenths found)" % (seconds, found))


# The demo's time in ms: since the click, less the set-up before time zero.
DEMO_MS = "performance.now() - window.palovireStartedAt - window.palovireSetUpMs"


def no_sound_cases():
    """(what, browser options): a browser that will not start the sound. It
    refuses with no click (sound only after one), and, where the engine
    uses the system's sound server, finds none (Chromium headless has an
    output of its own)."""
    cases = [("sound refused without a click", {"autoplay": False})]
    if ENGINE != "chromium":
        cases.append(("no sound device", {"env": dict(
            os.environ, PULSE_SERVER="unix:/nonexistent/native")}))
    return cases


NO_SOUND_FROM = 47


def check_no_sound(page_dir, reference_dir, out_dir):
    """A browser that does not start the sound: the demo plays on against
    the clock, and says so."""
    for what, options in no_sound_cases():
        print(what)
        check_no_sound_case(page_dir, options)


def check_no_sound_case(page_dir, options):
    server = browser.PageServer(page_dir)
    try:
        with browser.open_browser(ENGINE, **options) as page:
            # From the credits, 7.5 s before the end, so that the sound is
            # given up (5 s after the start) before the run starts again and
            # the logo has its whole 7 s to be watched.
            page.open(server.url + "?autostart&from=%d&loop" % NO_SOUND_FROM)
            wait_running(page)
            page.wait_for("document.body.innerText.indexOf('No sound') >= 0", timeout=15)
            # The program gives the output up at its next pass.
            try:
                page.wait_for("Module.palovireAudio == null", timeout=5)
            except TimeoutError:
                check(False, "the page's audio output was not given up")
            # The logo flips on the music's beats (for 0.1 s each): it must,
            # heard or not. Pictures from the start again until just before
            # the flash.
            again = (54.5 - NO_SOUND_FROM) * 1000
            page.wait_for(DEMO_MS + " > %d" % (again + 300), timeout=15)
            shots = []
            while page.evaluate(DEMO_MS) < again + 6500:
                shots.append(pictures.load(page.screenshot(small=True)))
                page.pump(0.02)
            flips = sum(1 for shot in shots[1:] if pictures.difference(shot, shots[0])[0] > 2)
            print("no sound: %d of %d pictures of the logo flipped" % (flips, len(shots) - 1))
            check(flips > 0, "without sound the logo does not follow the music")
            lines = [line for line in page.page_text().splitlines() if "No sound" in line]
            check(len(lines) == 1, "the page says %d times that there is no sound" % len(lines))
            check(page.evaluate("document.title") == "Palovire Demo (running)",
                  "without sound the run did not go on")
            check(not page.console_errors(), "console errors: %s" % page.console_errors())
    finally:
        server.close()


def check_keys(page_dir, reference_dir, out_dir):
    server = browser.PageServer(page_dir)
    try:
        with browser.open_browser(ENGINE) as page:
            page.open(server.url + "?from=38&mute")
            page.wait_for("!document.getElementById('start').hidden", timeout=120)
            page.click()  # the first click starts it, as for a person
            wait_running(page)
            page.pump(1.0)
            page.press("Space")
            page.pump(0.5)
            first = page.screenshot()
            page.pump(1.0)
            second = page.screenshot()
            save(out_dir, "keys-paused.png", first)
            check(first == second, "paused, two screenshots a second apart differ")
            check(pictures.agree(pictures.load(first),
                                 pictures.load(reference.frame_path(reference_dir, 40))),
                  "paused at 38 s, the page does not show the greetings")
            page.press("Right")  # 5 s on: into the credits
            page.pump(1.0)
            jumped = page.screenshot()
            save(out_dir, "keys-right.png", jumped)
            check(pictures.agree(pictures.load(jumped),
                                 pictures.load(reference.frame_path(reference_dir, 45))),
                  "after Right the page does not show the credits")
            # F and a double click toggle full screen. Firefox under Xvfb
            # refuses full screen to any page here, so it is not tested there.
            toggles = () if ENGINE == "firefox" else (
                ("F", True), ("F", False), ("double-click", True), ("F", False))
            if not toggles:
                print("full screen: not tested in Firefox (it refuses it under Xvfb)")
            for action, expected in toggles:
                if action == "F":
                    page.press("F")
                else:
                    page.click(click_count=2)
                page.pump(0.5)
                check(page.evaluate("!!document.fullscreenElement") == expected,
                      "after %s the page is %sfull screen" % (action, "not " if expected else ""))
            page.press("Escape")
            page.wait_for("document.title == 'Palovire Demo (ended)'", timeout=10)
            check(page.evaluate("!document.getElementById('ended').hidden"),
                  "after Escape no way to play again is offered")
            save(out_dir, "keys-ended.png", page.screenshot())
            check(not page.console_errors(), "console errors: %s" % page.console_errors())
    finally:
        server.close()


def damage(name, data):
    """Data/NAME.js removed (data None) or holding data instead."""
    def change(folder):
        path = os.path.join(folder, "Data", name + ".js")
        if data is None:
            os.remove(path)
        else:
            with open(path, "w") as f:
                f.write('palovireDataFile("%s", "%s");\n' %
                        (name, base64.b64encode(data).decode("ascii")))
    return change


# A content file missing or damaged: the words the native box shows, and
# the run goes on.
CONTENT_CASES = [
    ("torus2.ebr", None, "Error: .ebr file not found"),
    ("circle.ebr", b"\x05\x00\x00\x00broken", "Error: .ebr file is damaged"),
    ("twirl.jpg", b"not a picture at all" * 50, "Unable to load JPG File!"),
]


def check_content(page_dir, reference_dir, out_dir):
    for name, data, words in CONTENT_CASES:
        folder, copy = browser.page_copy(page_dir, damage(name, data))
        server = browser.PageServer(copy)
        try:
            with browser.open_browser(ENGINE) as page:
                page.open(server.url + "?autostart&mute")
                wait_running(page)
                page.pump(2.0)
                text = page.page_text()
                check(words in text and name in text,
                      "%s %s: the page does not say %r (it says %r)" %
                      (name, "missing" if data is None else "damaged", words, text))
                check(page.evaluate("document.title") == "Palovire Demo (running)",
                      "%s: the run did not go on" % name)
        finally:
            server.close()
            shutil.rmtree(folder, ignore_errors=True)


def check_no_webgl(page_dir, reference_dir, out_dir):
    server = browser.PageServer(page_dir)
    try:
        with browser.open_browser(ENGINE, webgl=False) as page:
            page.open(server.url + "?autostart&mute")
            for attempt in ("first", "again"):
                page.wait_for("document.title == 'Palovire Demo (ended)'", timeout=120)
                text = page.page_text()
                check("no WebGL" in text and "Turn WebGL on" in text,
                      "without WebGL, %s, the page says %r" % (attempt, text))
                check("HRC" not in text and "GLWindow" not in text and "has ended" not in text,
                      "without WebGL, %s, the page shows the program's box: %r" % (attempt, text))
                save(out_dir, "no-webgl-%s.png" % attempt, page.screenshot())
                if attempt == "first":
                    page.evaluate("document.getElementById('try-again').click()")
                    page.pump(1.0)
    finally:
        server.close()


def check_disk(page_dir, reference_dir, out_dir):
    """The page opened from disk, as from a file manager: it plays."""
    url = "file://" + os.path.abspath(os.path.join(page_dir, "index.html"))
    with browser.open_browser(ENGINE) as page:
        page.open(url + "?autostart&hold&mute")
        wait_running(page)
        png = render_frame(page, 12 * reference.FPS)
        if png:
            save(out_dir, "disk-12s.png", png)
            shown = pictures.load(png)
            expected = pictures.load(reference.frame_path(reference_dir, 12))
            mean, far = pictures.difference(shown, expected)
            check(pictures.agree(shown, expected),
                  "from disk the picture at 12 s differs from the capture's (mean %.2f, far %.4f)"
                  % (mean, far))
        check("Error" not in page.page_text() and "BASS" not in page.page_text(),
              "from disk the page says %r" % page.page_text())
        check(not page.console_errors(), "console errors: %s" % page.console_errors())


def check_whole_run(page_dir, reference_dir, out_dir):
    server = browser.PageServer(page_dir)
    try:
        with browser.open_browser(ENGINE) as page:
            page.open(server.url + "?autostart&mute")
            wait_running(page)
            page.wait_for("document.title == 'Palovire Demo (ended)'", timeout=180)
            errors = page.console_errors()
            check(not errors, "console errors during a whole run: %s" % errors)
    finally:
        server.close()


# The photosensitivity notice and the three ways to the gentle version:
# (how, address options, what starts it). "key" presses G, "link" clicks the
# notice's link, "address" is ?gentle with no gesture asked for.
GENTLE_WAYS = [
    ("G pressed", "?hold&mute", "key"),
    ("the notice's link clicked", "?hold&mute", "link"),
    ("?gentle in the address", "?gentle&autostart&hold&mute", "address"),
]
WARNING_WORDS = ("Photosensitivity", "0 to 7 s", "7, 23 and 32 s", "23 to 32 s", "gentle version")
GENTLE_SECONDS = reference.GENTLE_MOMENTS[0]


def check_notice(page_dir, reference_dir, out_dir):
    server = browser.PageServer(page_dir)
    default = pictures.load(reference.frame_path(reference_dir, GENTLE_SECONDS))
    gentle = pictures.load(reference.frame_path(reference_dir, GENTLE_SECONDS, gentle=True))
    # Otherwise the pictures below could not tell the versions apart.
    check(not pictures.agree(default, gentle),
          "the captures' gentle and default pictures at %d s agree" % GENTLE_SECONDS)
    try:
        for how, options, action in GENTLE_WAYS:
            with browser.open_browser(ENGINE) as page:
                page.open(server.url + options)
                if action != "address":
                    page.wait_for("!document.getElementById('start').hidden", timeout=120)
                    text = page.page_text()
                    missing = [words for words in WARNING_WORDS if words not in text]
                    check(not missing, "before the start the page does not say %s: %r" %
                          (missing, text))
                    check(page.evaluate("!document.getElementById('photosensitivity').hidden"),
                          "the photosensitivity notice is hidden before the start")
                    save(out_dir, "notice.png", page.screenshot())
                    if action == "key":
                        page.press("G")
                    else:
                        # The middle of the link's first box: a link broken
                        # over two lines has its middle between them.
                        box = page.evaluate("(function () { var r = document.getElementById("
                                            "'gentle').getClientRects()[0]; "
                                            "return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                        page.click(box[0], box[1])
                wait_running(page)
                arguments = page.evaluate("window.palovireArguments")
                check("--gentle" in arguments,
                      "%s: the program was started with %r" % (how, arguments))
                png = render_frame(page, GENTLE_SECONDS * reference.FPS)
                if png:
                    save(out_dir, "gentle-%s.png" % action, png)
                    shown = pictures.load(png)
                    mean, far = pictures.difference(shown, gentle)
                    check(pictures.agree(shown, gentle),
                          "%s: the picture at %d s is not the gentle capture's (mean %.2f, "
                          "far %.4f)" % (how, GENTLE_SECONDS, mean, far))
                check(not page.console_errors(), "%s: console errors: %s" %
                      (how, page.console_errors()))
    finally:
        server.close()


CHECKS = {"pictures": check_pictures, "sound": check_sound, "no-sound": check_no_sound,
          "keys": check_keys, "content": check_content, "no-webgl": check_no_webgl,
          "disk": check_disk, "whole-run": check_whole_run,
          "notice": check_notice}


def main():
    global ENGINE
    name, page_dir, reference_dir, out_dir = sys.argv[1:5]
    if len(sys.argv) > 5:
        ENGINE = sys.argv[5]
    print("%s in %s" % (name, ENGINE))
    CHECKS[name](page_dir, reference_dir, out_dir)
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
