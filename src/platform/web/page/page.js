// The demo's page: loads Data/ (each file a script of its own, so that
// the page plays from disk as well as from a server) into the program's
// file system with a progress line, starts the program on the first click
// or key (browsers play sound only after one), shows the program's boxes as
// lines, toggles full screen on F or a double-click, and offers to play
// again at the end. Before the start it warns of the flashes and offers the
// gentle version (a link, or G), which the program plays with --gentle.
//
// Address options: ?from=S, ?loop, ?stats, ?mute, ?gentle pass the program's options;
// for tests, ?autostart starts without waiting, ?hold holds the live passes
// (frames are then drawn with Module._palovire_render_frame), ?record=N
// keeps the first N samples given to Web Audio (at most recordCap) in
// Module.palovireRecord, an Int16Array, Module.palovireRecorded of them so far.
"use strict";

var Module = (function () {
  var query = new URLSearchParams(window.location.search);
  var progress = document.getElementById("progress");
  var startLine = document.getElementById("start");
  var endedLine = document.getElementById("ended");
  var noWebGLLine = document.getElementById("no-webgl");
  var messages = document.getElementById("messages");
  var canvas = document.getElementById("canvas");
  // Ten seconds of stereo: the recording never grows past it.
  var recordCap = 10 * 44100 * 2;
  var dataFiles = {}; // name: bytes, until the program's file system is there
  var filesLoaded = false;
  var runtimeReady = false;
  var started = false;
  var noWebGL = false;
  var gentle = query.has("gentle");
  var warningLine = document.getElementById("photosensitivity");
  var gentleOnLine = document.getElementById("gentle-on");
  var gentleLink = document.getElementById("gentle");

  var module = {
    canvas: canvas,
    noInitialRun: true,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () {
      runtimeReady = true;
      ready();
    },
    palovireBox: function (caption, text) {
      // Without WebGL the window's box names a Windows call; the page says
      // it in a viewer's words instead (palovireNoWebGL).
      if (noWebGL && caption == "GLWindow::GLWindow")
        return;
      showLine(caption + ": " + text);
    },
    palovireNoWebGL: function () {
      noWebGL = true;
    },
    palovireNoSound: function () {
      showLine("No sound: the browser did not start the page's audio output; " +
               "the demo plays on without it.");
    },
    palovireEnded: function () {
      if (module.palovireAudio)
        module.palovireAudio.context.suspend();
      canvas.style.visibility = "hidden";
      if (noWebGL)
        noWebGLLine.hidden = false;
      else
        endedLine.hidden = false;
      document.title = "Palovire Demo (ended)";
    },
    palovireHold: query.has("hold"),
  };
  if (query.has("record")) {
    var wanted = parseInt(query.get("record"), 10) || 0;
    module.palovireRecord = new Int16Array(Math.max(0, Math.min(wanted, recordCap)));
    module.palovireRecorded = 0;
  }

  function showLine(text) {
    var line = document.createElement("p");
    line.textContent = text;
    messages.appendChild(line);
    messages.appendChild(document.createElement("br"));
  }

  // gl4es writes its vertex shaders with mediump as the default float
  // precision. Where mediump is 16 bits (WebKit, phones), the scenes' eye
  // space overflows there: their objects sit some 400 units from the eye, so
  // the sphere map's normalize(vertex) gives 0 and every vertex the same
  // texture coordinate. WebGL offers highp in every vertex shader: ask for it.
  function vertexWorkAtHighp() {
    if (!window.WebGLRenderingContext)
      return;
    var prototype = WebGLRenderingContext.prototype;
    var createShader = prototype.createShader;
    var shaderSource = prototype.shaderSource;
    var vertexShaders = new WeakSet();
    prototype.createShader = function (type) {
      var shader = createShader.call(this, type);
      if (shader && type == this.VERTEX_SHADER)
        vertexShaders.add(shader);
      return shader;
    };
    prototype.shaderSource = function (shader, source) {
      if (vertexShaders.has(shader))
        source = String(source).replace(/^(\s*precision\s+)mediump(\s+float\s*;)/m, "$1highp$2");
      return shaderSource.call(this, shader, source);
    };
  }

  function programArguments() {
    var args = [];
    if (query.has("from"))
      args.push("--from", query.get("from"));
    ["loop", "stats", "mute"].forEach(function (name) {
      if (query.has(name))
        args.push("--" + name);
    });
    if (gentle)
      args.push("--gentle");
    return args;
  }

  // Data/NAME.js calls this with the file's bytes in base64: scripts load
  // from file:// where fetch does not.
  window.palovireDataFile = function (name, base64) {
    var text = atob(base64);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i)
      bytes[i] = text.charCodeAt(i);
    dataFiles[name] = bytes;
  };

  function loadData() {
    var total = palovireDataFiles.reduce(function (sum, file) { return sum + file[1]; }, 0);
    var loaded = 0;
    var left = palovireDataFiles.length;
    palovireDataFiles.forEach(function (file) {
      var script = document.createElement("script");
      script.src = "Data/" + encodeURIComponent(file[0]) + ".js";
      // A file that is not there is left out, as on a disk that lacks it:
      // the program says so as it would there.
      script.onload = script.onerror = function () {
        script.remove();
        loaded += file[1];
        progress.textContent = "Loading the demo: " + Math.round(100 * loaded / total) + " %";
        if (--left == 0) {
          filesLoaded = true;
          ready();
        }
      };
      document.head.appendChild(script);
    });
  }

  function ready() {
    if (!filesLoaded || !runtimeReady)
      return;
    module.FS.mkdir("/Data");
    Object.keys(dataFiles).forEach(function (name) {
      module.FS.writeFile("/Data/" + name, dataFiles[name]);
    });
    dataFiles = {};
    progress.hidden = true;
    if (query.has("autostart"))
      start();
    else
      startLine.hidden = false;
  }

  function start() {
    if (started || !filesLoaded || !runtimeReady)
      return;
    started = true;
    startLine.hidden = true;
    warningLine.hidden = true;
    gentleOnLine.hidden = true;
    document.title = "Palovire Demo";
    window.palovireStartedAt = performance.now();
    if (!window.WebGLRenderingContext) {
      // WebKit with WebGL turned off lacks even its interface, which the
      // program's context creation names: it would stop with an exception.
      module.palovireNoWebGL();
      module.palovireEnded();
      return;
    }
    window.palovireArguments = programArguments();
    module.callMain(window.palovireArguments);
    window.palovireSetUpMs = performance.now() - window.palovireStartedAt;
    // The first pass runs in the next frame callback, registered during
    // set-up, so before this one: here its picture is drawn.
    requestAnimationFrame(function () {
      window.palovireFirstPictureMs = performance.now() - window.palovireStartedAt;
    });
    if (document.title == "Palovire Demo")
      document.title = "Palovire Demo (running)";
  }

  function toggleFullScreen() {
    var stage = document.getElementById("stage");
    if (document.fullscreenElement)
      document.exitFullscreen();
    else if (stage.requestFullscreen)
      stage.requestFullscreen().catch(function () {});
  }

  // The warning's link keeps the page's other address options; once the page
  // can start, it starts the gentle version at once (the click is the
  // gesture the sound needs), else it opens the page with ?gentle.
  function offerGentle() {
    if (gentle) {
      warningLine.hidden = true;
      gentleOnLine.hidden = false;
      return;
    }
    var gentleQuery = new URLSearchParams(query);
    gentleQuery.set("gentle", "");
    gentleLink.href = "?" + gentleQuery.toString().replace("gentle=", "gentle");
    gentleLink.addEventListener("click", function (event) {
      event.stopPropagation();
      if (!filesLoaded || !runtimeReady)
        return;
      event.preventDefault();
      startGentle();
    });
  }

  function startGentle() {
    gentle = true;
    warningLine.hidden = true;
    gentleOnLine.hidden = false;
    start();
  }

  vertexWorkAtHighp();
  offerGentle();
  loadData();
  window.addEventListener("click", function () { start(); });
  window.addEventListener("keydown", function (event) {
    if (!started) {
      if (event.key == "g" || event.key == "G")
        startGentle();
      else
        start();
      return;
    }
    if ((event.key == "f" || event.key == "F") && !event.repeat)
      toggleFullScreen();
  });
  window.addEventListener("dblclick", toggleFullScreen);
  ["again", "try-again"].forEach(function (id) {
    document.getElementById(id).addEventListener("click", function (event) {
      event.stopPropagation();
      window.location.reload();
    });
  });
  return module;
})();
