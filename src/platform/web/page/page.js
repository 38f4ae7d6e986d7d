// The demo's page: fetches Data/ into the program's file system with a
// progress line, starts the program on the first click or key (browsers
// play sound only after one), shows the program's boxes as lines, toggles
// full screen on F or a double-click, and offers to play again at the end.
//
// Address options: ?from=S, ?loop, ?stats, ?mute pass the program's options;
// for tests, ?autostart starts without waiting, ?hold holds the live passes
// (frames are then drawn with Module._palovire_render_frame), ?record=N
// keeps the first N samples given to Web Audio in Module.palovireRecord.
"use strict";

var Module = (function () {
  var query = new URLSearchParams(window.location.search);
  var progress = document.getElementById("progress");
  var startLine = document.getElementById("start");
  var endedLine = document.getElementById("ended");
  var messages = document.getElementById("messages");
  var canvas = document.getElementById("canvas");
  var filesReady = false;
  var runtimeReady = false;
  var started = false;

  var module = {
    canvas: canvas,
    noInitialRun: true,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    preRun: [function () {
      // gl4es's start-up banner says nothing a viewer needs.
      module.ENV = module.ENV || {};
    }],
    onRuntimeInitialized: function () {
      runtimeReady = true;
      loadData();
    },
    palovireBox: function (caption, text) {
      var line = document.createElement("p");
      line.textContent = caption + ": " + text;
      messages.appendChild(line);
      messages.appendChild(document.createElement("br"));
    },
    palovireEnded: function () {
      if (module.palovireAudio)
        module.palovireAudio.context.suspend();
      canvas.style.visibility = "hidden";
      endedLine.hidden = false;
      document.title = "Palovire Demo (ended)";
    },
    palovireHold: query.has("hold"),
  };
  if (query.has("record")) {
    module.palovireRecord = [];
    module.palovireRecordLimit = parseInt(query.get("record"), 10) || 0;
  }

  function programArguments() {
    var args = [];
    if (query.has("from"))
      args.push("--from", query.get("from"));
    ["loop", "stats", "mute"].forEach(function (name) {
      if (query.has(name))
        args.push("--" + name);
    });
    return args;
  }

  function loadData() {
    var total = palovireDataFiles.reduce(function (sum, file) { return sum + file[1]; }, 0);
    var loaded = 0;
    module.FS.mkdir("/Data");
    var fetches = palovireDataFiles.map(function (file) {
      return fetch("Data/" + file[0]).then(function (response) {
        // A file the server does not have is left out, as on a disk that
        // lacks it: the program says so as it would there.
        if (!response.ok)
          return;
        return response.arrayBuffer().then(function (buffer) {
          module.FS.writeFile("/Data/" + file[0], new Uint8Array(buffer));
        });
      }).catch(function () {}).then(function () {
        loaded += file[1];
        progress.textContent = "Loading the demo: " + Math.round(100 * loaded / total) + " %";
      });
    });
    Promise.all(fetches).then(function () {
      filesReady = true;
      progress.hidden = true;
      if (query.has("autostart"))
        start();
      else
        startLine.hidden = false;
    });
  }

  function start() {
    if (started || !filesReady || !runtimeReady)
      return;
    started = true;
    startLine.hidden = true;
    document.title = "Palovire Demo";
    window.palovireStartedAt = performance.now();
    module.callMain(programArguments());
    window.palovireSetUpMs = performance.now() - window.palovireStartedAt;
    document.title = "Palovire Demo (running)";
  }

  function toggleFullScreen() {
    var stage = document.getElementById("stage");
    if (document.fullscreenElement)
      document.exitFullscreen();
    else if (stage.requestFullscreen)
      stage.requestFullscreen().catch(function () {});
  }

  window.addEventListener("click", function () { start(); });
  window.addEventListener("keydown", function (event) {
    if (!started) {
      start();
      return;
    }
    if ((event.key == "f" || event.key == "F") && !event.repeat)
      toggleFullScreen();
  });
  window.addEventListener("dblclick", toggleFullScreen);
  document.getElementById("again").addEventListener("click", function (event) {
    event.stopPropagation();
    window.location.reload();
  });
  return module;
})();
