"""The browsers the tests drive, and a local web server for the page: what
the browser tests share.

Three engines, one interface (open_browser(engine)): headless Chromium over
its DevTools protocol; Firefox under Xvfb over WebDriver BiDi (its remote
port); WebKit (MiniBrowser) under Xvfb through WebKitWebDriver, classic
WebDriver over HTTP. A browser opens one page; evaluate() runs JavaScript
in it, press() and click() send input as a person's would, screenshot()
takes what the page shows, and console_errors() lists every error the
page's console had. Every wait is bounded.
"""
import base64
import functools
import http.server
import io
import json
import os
import select
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

import websocket  # python3-websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


class PageServer:
    """Serves folder over HTTP on a free local port, as any static host would."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        # A browser that closes while a file is on its way is no fault.
        self.server.handle_error = lambda request, address: None
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def page_copy(page_folder, change=None):
    """A temporary copy of the page folder; change(folder) may alter it."""
    folder = tempfile.mkdtemp(prefix="palovire-web-")
    target = os.path.join(folder, "page")
    shutil.copytree(page_folder, target)
    if change:
        change(target)
    return folder, target


class PageBrowser:
    """What every engine's browser shares: waits and the keys by name."""

    # name: (DOM key, DOM code, Windows key code, WebDriver key)
    KEYS = {"Space": (" ", "Space", 32, " "), "Right": ("ArrowRight", "ArrowRight", 39, "\ue014"),
            "Left": ("ArrowLeft", "ArrowLeft", 37, "\ue012"), "Home": ("Home", "Home", 36, "\ue011"),
            "Escape": ("Escape", "Escape", 27, "\ue00c"), "F": ("f", "KeyF", 70, "f"),
            "G": ("g", "KeyG", 71, "g")}

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def wait_for(self, expression, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None  # the page is not there yet
            if value:
                return value
            self.pump(0.1)
        raise TimeoutError("waited %d s for %s" % (timeout, expression))

    def canvas_png(self):
        """The canvas's pixels as PNG bytes, read in the task that drew them."""
        url = self.evaluate("document.getElementById('canvas').toDataURL('image/png')")
        return base64.b64decode(url.split(",", 1)[1])

    def page_text(self):
        return self.evaluate("document.body.innerText")


class SocketBrowser(PageBrowser):
    """A browser driven over a websocket of JSON commands and events (Chromium's
    DevTools protocol, WebDriver BiDi): an engine says which messages are
    events (is_event) and what a failed command's error is (error_of)."""

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                error = self.error_of(message)
                if error is not None:
                    raise RuntimeError("%s: %s" % (method, error))
                return message.get("result", {})
            if self.is_event(message):
                self.events.append(message)

    def pump(self, seconds):
        """Takes events for that long."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            self.socket.settimeout(left)
            try:
                message = json.loads(self.socket.recv())
            except websocket.WebSocketTimeoutException:
                return
            finally:
                self.socket.settimeout(120)
            if self.is_event(message):
                self.events.append(message)


class Browser(SocketBrowser):
    """Headless Chromium."""
    engine = "chromium"

    def __init__(self, width=800, height=600, extra_flags=(), autoplay=True, webgl=True):
        """autoplay False: sound only after a click or key, as browsers have it."""
        self.profile = tempfile.mkdtemp(prefix="palovire-chromium-")
        port = free_port()
        policy = "no-user-gesture-required" if autoplay else "document-user-activation-required"
        flags = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                 "--enable-unsafe-swiftshader", "--autoplay-policy=" + policy,
                 "--remote-debugging-port=%d" % port, "--user-data-dir=" + self.profile,
                 "--window-size=%d,%d" % (width, height), "--hide-scrollbars",
                 "--no-first-run", "--no-default-browser-check", "--mute-audio"]
        if not webgl:
            flags += ["--disable-webgl", "--disable-3d-apis"]
        flags += list(extra_flags)
        self.process = subprocess.Popen(["chromium"] + flags + ["about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        target = None
        for _ in range(300):
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as r:
                    pages = [t for t in json.load(r) if t["type"] == "page"]
                if pages:
                    target = pages[0]
                    break
            except OSError:
                pass
            time.sleep(0.1)
        if target is None:
            self.close()
            raise RuntimeError("chromium did not start")
        self.socket = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=120)
        self.next_id = 0
        self.events = []
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("Page.enable")
        # The page's own size, whatever the window's frame takes: the canvas
        # then fills it at 1:1.
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def is_event(self, message):
        return "method" in message

    def error_of(self, message):
        return message["error"] if "error" in message else None

    def open(self, url):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def press(self, name):
        key, code, key_code, _ = self.KEYS[name]
        self.key(key, code, key_code)

    def key(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def click(self, x=400, y=300, click_count=1):
        """A click; click_count 2: a double click, its two clicks in turn."""
        for count in range(1, click_count + 1):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                          clickCount=count)

    def screenshot(self, small=False):
        """What the page shows now, as PNG bytes; small: at a quarter of its size, faster."""
        clip = {"clip": {"x": 0, "y": 0, "width": 800, "height": 600, "scale": 0.25}} if small else {}
        return base64.b64decode(self.call("Page.captureScreenshot", format="png", **clip)["data"])

    def console_errors(self):
        errors = []
        for event in self.events:
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.exceptionThrown":
                errors.append(json.dumps(params["exceptionDetails"])[:400])
            elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
                errors.append(" ".join(str(a.get("value", a.get("description")))
                                       for a in params.get("args", [])))
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                errors.append(params["entry"].get("text", ""))
        return errors

    def console_lines(self):
        lines = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description")))
                                      for a in event["params"].get("args", [])))
        return lines


class Xvfb:
    """A virtual screen of its own, for the browsers that draw WebGL only on one."""

    def __init__(self, width=1280, height=1024):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            ready, _, _ = select.select([f], [], [], 30)
            number = f.readline().strip() if ready else ""
        if not number:
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        stop(self.process)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def as_json(expression, await_promise):
    """The expression's value as a JSON string, the same in every protocol."""
    if await_promise:
        return "Promise.resolve(%s).then(function (v) { return JSON.stringify(v); })" % expression
    return "JSON.stringify(%s)" % expression


class Firefox(SocketBrowser):
    """Firefox under Xvfb (headless it has no WebGL here), over WebDriver BiDi."""
    engine = "firefox"

    def __init__(self, width=800, height=600, autoplay=True, webgl=True, env=None):
        self.profile = tempfile.mkdtemp(prefix="palovire-firefox-")
        prefs = {"media.autoplay.default": 0 if autoplay else 5,
                 "media.autoplay.blocking_policy": 0, "webgl.disabled": not webgl,
                 "browser.shell.checkDefaultBrowser": False,
                 "browser.startup.homepage_override.mstone": "ignore",
                 "browser.aboutwelcome.enabled": False, "datareporting.policy.dataSubmissionEnabled": False,
                 "toolkit.telemetry.reportingpolicy.firstRun": False, "app.update.disabledForTesting": True,
                 "full-screen-api.allow-trusted-requests-only": False,
                 "full-screen-api.transition-duration.enter": "0 0",
                 "full-screen-api.transition-duration.leave": "0 0",
                 "full-screen-api.warning.timeout": 0}
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.screen = Xvfb()
        port = free_port()
        environment = dict(os.environ if env is None else env, DISPLAY=self.screen.display)
        environment.pop("MOZ_HEADLESS", None)
        self.process = subprocess.Popen(
            ["firefox-esr", "--no-remote", "--new-instance", "--profile", self.profile,
             "--remote-debugging-port", str(port), "about:blank"],
            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.socket = None
        for _ in range(600):
            try:
                # Firefox refuses a handshake that names an origin.
                self.socket = websocket.create_connection("ws://127.0.0.1:%d/session" % port,
                                                          timeout=120, suppress_origin=True)
                break
            except (OSError, websocket.WebSocketException):
                time.sleep(0.1)
        if self.socket is None:
            self.close()
            raise RuntimeError("firefox did not start")
        self.next_id = 0
        self.events = []
        self.call("session.new", capabilities={})
        self.call("session.subscribe", events=["log.entryAdded"])
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=1)

    def close(self):
        try:
            if self.socket:
                self.socket.close()
        except Exception:
            pass
        if getattr(self, "process", None):
            stop(self.process)
        if getattr(self, "screen", None):
            self.screen.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def is_event(self, message):
        return message.get("type") == "event"

    def error_of(self, message):
        if message.get("type") != "error":
            return None
        return "%s %s" % (message.get("error"), message.get("message"))

    def open(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="none")

    def evaluate(self, expression, await_promise=False):
        result = self.call("script.evaluate", expression=as_json(expression, await_promise),
                           target={"context": self.context}, awaitPromise=await_promise)
        if result.get("type") != "success":
            raise RuntimeError("%s: %s" % (expression, result.get("exceptionDetails")))
        value = result["result"].get("value")
        return json.loads(value) if isinstance(value, str) else None

    def perform(self, actions):
        self.call("input.performActions", context=self.context, actions=actions)

    def press(self, name):
        key = self.KEYS[name][3]
        self.perform([{"type": "key", "id": "keyboard",
                       "actions": [{"type": "keyDown", "value": key},
                                   {"type": "keyUp", "value": key}]}])

    def click(self, x=400, y=300, click_count=1):
        steps = [{"type": "pointerMove", "x": x, "y": y}]
        for _ in range(click_count):
            steps += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self.perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                       "actions": steps}])

    def screenshot(self, small=False):
        return base64.b64decode(self.call("browsingContext.captureScreenshot",
                                          context=self.context)["data"])

    def console_errors(self):
        return [event["params"].get("text", "") for event in self.events
                if event.get("method") == "log.entryAdded" and
                event["params"].get("level") == "error"]


MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


class WebKit(PageBrowser):
    """WebKitGTK's MiniBrowser under Xvfb, through WebKitWebDriver (classic
    WebDriver over HTTP). The console comes from MiniBrowser's standard
    output, where it writes every console message."""
    engine = "webkit"

    def __init__(self, width=800, height=600, autoplay=True, webgl=True, env=None):
        self.screen = Xvfb()
        port = free_port()
        environment = dict(os.environ if env is None else env, DISPLAY=self.screen.display)
        self.output = tempfile.NamedTemporaryFile(prefix="palovire-webkit-", suffix=".log",
                                                  delete=False)
        self.process = subprocess.Popen(["WebKitWebDriver", "--port=%d" % port], env=environment,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.base = "http://127.0.0.1:%d" % port
        args = ["--automation", "--enable-write-console-messages-to-stdout=true",
                "--enable-webgl=%s" % ("true" if webgl else "false")]
        args.append("--media-playback-requires-user-gesture=%s" % ("false" if autoplay else "true"))
        capabilities = {"browserName": "MiniBrowser",
                        "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": args}}
        self.session = None
        for _ in range(300):
            try:
                answer = self.request("POST", "/session",
                                      {"capabilities": {"alwaysMatch": capabilities}}, timeout=60)
                self.session = "/session/" + answer["sessionId"]
                break
            except OSError:
                time.sleep(0.1)
        if self.session is None:
            self.close()
            raise RuntimeError("WebKitWebDriver did not start")
        self.fit_viewport(width, height)

    def fit_viewport(self, width, height):
        """The window sized so that the page itself is width x height."""
        self.request("POST", self.session + "/window/rect", {"width": width, "height": height})
        for _ in range(3):
            inner = self.evaluate("[window.innerWidth, window.innerHeight]")
            if inner == [width, height]:
                return
            rect = self.request("GET", self.session + "/window/rect")
            self.request("POST", self.session + "/window/rect",
                         {"width": rect["width"] + width - inner[0],
                          "height": rect["height"] + height - inner[1]})

    def request(self, method, path, body=None, timeout=120):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.load(answer).get("value")
        except urllib.error.HTTPError as error:
            raise RuntimeError("%s %s: %s" % (method, path, error.read()[:400]))

    def close(self):
        try:
            if self.session:
                self.request("DELETE", self.session, timeout=20)
        except Exception:
            pass
        stop(self.process)
        self.screen.close()
        self.output.close()
        os.unlink(self.output.name)

    def pump(self, seconds):
        time.sleep(seconds)

    def open(self, url):
        # Navigation waits for the page's load; the page's own waits follow.
        self.request("POST", self.session + "/url", {"url": url})

    def evaluate(self, expression, await_promise=False):
        if await_promise:
            script = ("var done = arguments[arguments.length - 1]; %s.then(done, "
                      "function (e) { done(JSON.stringify({error: String(e)})); });" %
                      as_json(expression, True))
            value = self.request("POST", self.session + "/execute/async",
                                 {"script": script, "args": []})
        else:
            value = self.request("POST", self.session + "/execute/sync",
                                 {"script": "return " + as_json(expression, False) + ";",
                                  "args": []})
        return json.loads(value) if isinstance(value, str) else None

    def perform(self, actions):
        self.request("POST", self.session + "/actions", {"actions": actions})
        self.request("DELETE", self.session + "/actions")

    def press(self, name):
        key = self.KEYS[name][3]
        self.perform([{"type": "key", "id": "keyboard",
                       "actions": [{"type": "keyDown", "value": key},
                                   {"type": "keyUp", "value": key}]}])

    def click(self, x=400, y=300, click_count=1):
        steps = [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}]
        for _ in range(click_count):
            steps += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self.perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                       "actions": steps}])

    def screenshot(self, small=False):
        return base64.b64decode(self.request("GET", self.session + "/screenshot"))

    def console_errors(self):
        with open(self.output.name, errors="replace") as f:
            return [line.strip() for line in f if "CONSOLE" in line and "ERROR" in line]


ENGINES = {"chromium": Browser, "firefox": Firefox, "webkit": WebKit}


def open_browser(engine, **options):
    return ENGINES[engine](**options)


class SoundServer:
    """A PulseAudio server of its own with one null sink at 44.1 kHz, and
    what the sink played recorded with parec: a browser given env() plays
    into it as into a sound card."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="palovire-pulse-")
        run = os.path.join(self.folder, "run")
        os.makedirs(run, mode=0o700)
        self.socket = os.path.join(run, "native")
        config = os.path.join(self.folder, "default.pa")
        with open(config, "w") as f:
            f.write("load-module module-native-protocol-unix auth-anonymous=1 socket=%s\n"
                    "load-module module-null-sink sink_name=page rate=44100 channels=2 "
                    "format=s16le\nset-default-sink page\n" % self.socket)
        self.environment = dict(os.environ, PULSE_SERVER="unix:" + self.socket,
                                XDG_RUNTIME_DIR=run, HOME=self.folder)
        self.log = open(os.path.join(self.folder, "pulseaudio.log"), "w")
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "-F", config, "--daemonize=no", "--exit-idle-time=-1"],
            env=self.environment, stdout=self.log, stderr=subprocess.STDOUT)
        self.recorder = None
        for _ in range(100):
            listed = subprocess.run(["pactl", "list", "short", "sinks"], env=self.environment,
                                    capture_output=True, text=True, timeout=10)
            if "page" in listed.stdout:
                break
            time.sleep(0.1)
        else:
            self.close()
            raise RuntimeError("pulseaudio did not start")
        self.recording = os.path.join(self.folder, "recorded.raw")

    def env(self):
        return dict(self.environment)

    def start_recording(self):
        with open(self.recording, "wb") as out:
            self.recorder = subprocess.Popen(
                ["parec", "-d", "page.monitor", "--format=s16le", "--rate=44100", "--channels=2",
                 "--raw"], env=self.environment, stdout=out, stderr=subprocess.DEVNULL)

    def recorded(self):
        """What the sink played since start_recording, interleaved int16 samples."""
        if self.recorder:
            stop(self.recorder)
            self.recorder = None
        with open(self.recording, "rb") as f:
            return f.read()

    def close(self):
        if self.recorder:
            stop(self.recorder)
        stop(self.server)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
