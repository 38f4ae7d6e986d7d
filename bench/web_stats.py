#!/usr/bin/python3
"""The browser build's figures on this machine, each beside a floor taken
in the same run:

- the page's weight: every file of build-web/palovire-web as it lies and
  gzipped (level 6, as web servers send it);
- frame time per slot: a whole run of the page in headless Chromium with
  --stats, beside the native build's --stats under Xvfb, and the floor: the
  browser's own frame interval on an empty page (requestAnimationFrame
  with nothing drawn), which no page can go below;
- opening: from navigation to the content loaded, and from the start click
  to the first picture (the program's first_frame_ms), beside the native
  first_frame_ms.

Usage: bench/web_stats.py [BUILD_WEB [BUILD]]  (defaults build-web/ and
build/ of this repository, both built already).

bench/web_stats.py --start [ENGINE ...] [--runs N] [BUILD_WEB [BUILD]]: only
the page's start, N times (5 by default) in each engine (chromium by
default; firefox and webkit run under Xvfb), each page start in turn with
the native program's first picture in a fresh process under Xvfb (its
first_frame_ms), and the medians' ratio, the native program being the floor.
The page's figure is the click to the end of the frame callback that draws
the first pass (window.palovireFirstPictureMs); its set-up part is the click
to callMain's return (window.palovireSetUpMs); max_slice_ms is the longest
slice of work ahead of need the page ran after a frame in its first seconds
and max_step_ms its longest step (-1: a page without slices).
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402

SLOT_LINE = re.compile(r"slot (\d+) frames (\d+) median_ms ([\d.]+) p99_ms ([\d.]+) "
                       r"max_ms ([\d.]+) scene (\S+)")


def page_weight(page):
    rows = []
    for folder, _, names in os.walk(page):
        for name in sorted(names):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            rows.append((os.path.relpath(path, page), len(data),
                         len(gzip.compress(data, compresslevel=6))))
    return sorted(rows)


def parse_stats(lines):
    """{slot: (scene, frames, median, p99)}, first_frame_ms, loading_ms."""
    slots, first, loading = {}, None, None
    for line in lines:
        match = SLOT_LINE.search(line)
        if match:
            slots[int(match.group(1))] = (match.group(6), int(match.group(2)),
                                          float(match.group(3)), float(match.group(4)))
        elif "first_frame_ms" in line:
            first = float(line.split()[-1])
        elif "loading_ms" in line:
            loading = float(line.split()[-1])
    return slots, first, loading


def browser_run(page):
    server = browser.PageServer(page)
    try:
        with browser.Browser() as tab:
            # The floor: the browser's frame interval with nothing drawn.
            tab.open(server.url + "data-files.js")
            tab.pump(1.0)
            intervals = tab.evaluate("""new Promise(done => {
                const times = [];
                function step(t) { times.push(t); if (times.length < 301) requestAnimationFrame(step);
                  else done(times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b)); }
                requestAnimationFrame(step); })""", await_promise=True)
            floor = intervals[len(intervals) // 2]
            opened = time.monotonic()
            tab.open(server.url + "?mute&stats")
            tab.wait_for("!document.getElementById('start').hidden", timeout=120)
            loaded_ms = (time.monotonic() - opened) * 1000
            tab.click()
            setup_ms = tab.wait_for("window.palovireSetUpMs", timeout=120)
            tab.wait_for("document.title == 'Palovire Demo (ended)'", timeout=240)
            tab.pump(0.5)
            slots, first, loading = parse_stats(tab.console_lines())
            return slots, first, loading, floor, loaded_ms, setup_ms
    finally:
        server.close()


def native_run(build):
    display = ":91"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        out = subprocess.run([os.path.join(build, "palovire"), "--windowed", "--stats", "--mute"],
                             cwd=ROOT, env=env, capture_output=True, text=True, timeout=240)
        return parse_stats(out.stdout.splitlines())
    finally:
        xvfb.terminate()
        xvfb.wait()


def native_first_picture(build, display):
    """first_frame_ms of a fresh native process, interrupted once it has drawn."""
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    process = subprocess.Popen([os.path.join(build, "palovire"), "--windowed", "--stats"],
                               cwd=ROOT, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    time.sleep(3.0)  # a loaded machine takes a second or more to the first picture
    process.send_signal(2)  # as a viewer's Ctrl-C
    out, _ = process.communicate(timeout=60)
    return parse_stats(out.splitlines())[1]


def page_start(tab, url):
    tab.open(url)
    tab.wait_for("!document.getElementById('start').hidden", timeout=120)
    tab.click()
    first = tab.wait_for("window.palovireFirstPictureMs", timeout=120)
    setup = tab.evaluate("window.palovireSetUpMs")
    # Long enough for the work left after the start (the soundtrack's rest) to end.
    tab.pump(4.0)
    slice_ms, step_ms = tab.evaluate("Module._palovire_longest_work_slice_ms ? "
                                     "[Module._palovire_longest_work_slice_ms(), "
                                     "Module._palovire_longest_work_step_ms()] : [-1, -1]")
    return first, setup, slice_ms, step_ms


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def start_runs(build_web, build, engines, runs):
    page = os.path.join(build_web, "palovire-web")
    server = browser.PageServer(page)
    xvfb = browser.Xvfb(800, 600)
    display = xvfb.display
    print("== page start: click to first picture, beside the native first picture ==")
    print("%-9s %4s %10s %10s %14s %13s %12s" % ("engine", "run", "page_ms", "setup_ms",
                                                 "max_slice_ms", "max_step_ms", "native_ms"))
    try:
        for engine in engines:
            pages, setups, natives = [], [], []
            with browser.open_browser(engine) as tab:
                # The floor under max_step_ms: an empty page's longest gap
                # between frames over as long, which only the machine makes.
                tab.open(server.url + "data-files.js")
                tab.pump(1.0)
                gap = tab.evaluate("""new Promise(done => {
                    let last = 0, most = 0; const end = performance.now() + 4000;
                    function step(t) { if (last) most = Math.max(most, t - last); last = t;
                      if (t < end) requestAnimationFrame(step); else done(most); }
                    requestAnimationFrame(step); })""", await_promise=True)
                print("%-9s empty page's longest gap between frames over 4 s: %.1f ms"
                      % (engine, gap))
                for run in range(runs):
                    first, setup, slice_ms, step_ms = page_start(tab, server.url + "?mute")
                    native = native_first_picture(build, display)
                    pages.append(first)
                    setups.append(setup)
                    natives.append(native)
                    print("%-9s %4d %10.0f %10.0f %14.2f %13.2f %12.0f"
                          % (engine, run, first, setup, slice_ms, step_ms, native))
            print("%-9s median page %.0f ms (set-up %.0f), native %.0f ms: ratio %.2f "
                  "(the native first picture is the floor)"
                  % (engine, median(pages), median(setups), median(natives),
                     median(pages) / median(natives)))
    finally:
        xvfb.close()
        server.close()
    print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[0:3]))
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--start":
        args = sys.argv[2:]
        runs = 5
        if "--runs" in args:
            at = args.index("--runs")
            runs = int(args[at + 1])
            del args[at:at + 2]
        engines = [a for a in args if a in browser.ENGINES] or ["chromium"]
        folders = [a for a in args if a not in browser.ENGINES]
        build_web = folders[0] if folders else os.path.join(ROOT, "build-web")
        build = folders[1] if len(folders) > 1 else os.path.join(ROOT, "build")
        return start_runs(build_web, build, engines, runs)
    build_web = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web")
    build = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build")
    page = os.path.join(build_web, "palovire-web")

    print("== page weight: bytes as stored, gzipped (level 6) ==")
    rows = page_weight(page)
    groups = {"program": 0, "script": 0, "page": 0, "content": 0}
    groups_raw = dict(groups)
    for name, raw, packed in rows:
        # The program: palovire.js with the wasm inside it (or beside it, as
        # pages built before it played from disk had it).
        group = ("program" if name.startswith("palovire.") else "content"
                 if name.startswith("Data/") else "script" if name.endswith(".js") else "page")
        groups[group] += packed
        groups_raw[group] += raw
        print("%-24s %9d %9d" % (name, raw, packed))
    for group in groups:
        print("%-24s %9d %9d" % ("total " + group, groups_raw[group], groups[group]))
    print("%-24s %9d %9d" % ("total", sum(groups_raw.values()), sum(groups.values())))

    slots, first, loading, floor, loaded_ms, setup_ms = browser_run(page)
    native_slots, native_first, native_loading = native_run(build)
    print("\n== frame time per slot, median ms (headless Chromium, SwiftShader WebGL) ==")
    print("floor: empty page's frame interval %.2f ms" % floor)
    print("%-4s %-10s %8s %10s %8s %10s %12s" % ("slot", "scene", "frames", "browser", "ratio",
                                                 "p99", "native"))
    for slot in sorted(slots):
        scene, frames, median, p99 = slots[slot]
        native = native_slots.get(slot, (None, 0, float("nan"), 0))[2]
        print("%-4d %-10s %8d %10.2f %8.2f %10.2f %12.2f" % (slot, scene, frames, median,
                                                            median / floor, p99, native))
    print("\n== opening ==")
    print("navigation to content loaded: %.0f ms" % loaded_ms)
    print("start click to first picture: %s ms (native first_frame_ms %s)" % (first, native_first))
    print("the program's set-up (window, pictures, soundtrack decoded, scenes), click to "
          "its first pass: %.0f ms" % setup_ms)
    print("loading_ms (the scenes' loading after the music started): %s (native %s)"
          % (loading, native_loading))
    print("load average at the end: %s" % open("/proc/loadavg").read().split()[0:3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
