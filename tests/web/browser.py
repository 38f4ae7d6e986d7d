"""Headless Chromium driven over its DevTools protocol, and a local web
server for the page: what the browser tests share.

A Browser opens one page; evaluate() runs JavaScript in it, key() and
click() send input as a person's would, screenshot() takes what the page
shows, and console_errors() lists every error the page's console had.
"""
import base64
import functools
import http.server
import io
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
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


class Browser:
    def __init__(self, width=800, height=600, extra_flags=(), autoplay=True):
        """autoplay False: sound only after a click or key, as browsers have it."""
        self.profile = tempfile.mkdtemp(prefix="palovire-chromium-")
        port = free_port()
        policy = "no-user-gesture-required" if autoplay else "document-user-activation-required"
        flags = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                 "--enable-unsafe-swiftshader", "--autoplay-policy=" + policy,
                 "--remote-debugging-port=%d" % port, "--user-data-dir=" + self.profile,
                 "--window-size=%d,%d" % (width, height), "--hide-scrollbars",
                 "--no-first-run", "--no-default-browser-check", "--mute-audio"]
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

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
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
            if "method" in message:
                self.events.append(message)

    def open(self, url):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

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

    def screenshot(self):
        """What the page shows now, as PNG bytes."""
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def canvas_png(self):
        """The canvas's pixels as PNG bytes, read in the task that drew them."""
        url = self.evaluate("document.getElementById('canvas').toDataURL('image/png')")
        return base64.b64decode(url.split(",", 1)[1])

    def page_text(self):
        return self.evaluate("document.body.innerText")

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
