// The page around the program: the screen that shows what it writes, and
// the answer field and buttons that give it its input a line at a time, as
// a terminal does. The program itself is the compiled module above, created
// afresh for every run.
(function () {
  "use strict";

  var screen = document.getElementById("screen");
  var entry = document.getElementById("entry");
  var field = document.getElementById("answer");
  var question = document.getElementById("question");
  var sendButton = document.getElementById("send");
  var endButton = document.getElementById("end");
  var restartButton = document.getElementById("restart");
  var failure = document.getElementById("failure");
  var encoder = new TextEncoder();
  var scrollQueued = false;
  var run = null;

  // One run of the program: its input not yet read, whether input has ended,
  // the read that waits for a line, and where its output goes on.
  function Run() {
    this.pending = new Uint8Array(0);
    this.inputEnded = false;
    this.waiting = null;
    this.decoder = new TextDecoder("utf-8");
    this.address = "";
    this.tail = null;
  }

  // Scrolls to the newest text once per animation frame, however many writes came.
  function queueScroll() {
    if (scrollQueued) return;
    scrollQueued = true;
    requestAnimationFrame(function () {
      scrollQueued = false;
      screen.scrollTop = screen.scrollHeight;
    });
  }

  // Turns each whole appearance of the web address in `node`, from `from` on,
  // into a link; returns the text node after the last link.
  function linkAddresses(node, from) {
    var address = run.address;
    if (address === "") return node;
    var at = node.data.indexOf(address, from);
    while (at !== -1) {
      var text = node.splitText(at);
      var rest = text.splitText(address.length);
      var link = document.createElement("a");
      link.href = address;
      link.target = "_blank";
      link.rel = "noopener noreferrer";
      screen.replaceChild(link, text);
      link.appendChild(text);
      node = rest;
      at = node.data.indexOf(address);
    }
    return node;
  }

  // Adds the program's output to the screen; an address split between two
  // writes is still found, since the search starts far enough back.
  function showOutput(text) {
    if (text === "") return;
    if (run.tail === null) {
      run.tail = screen.appendChild(document.createTextNode(""));
    }
    var from = Math.max(0, run.tail.length - run.address.length + 1);
    run.tail.appendData(text);
    run.tail = linkAddresses(run.tail, from);
    queueScroll();
  }

  // Shows what the member sent where the program waited, as a terminal echoes it.
  function showEcho(text) {
    if (text === "") return;
    var echo = document.createElement("span");
    echo.className = "echo";
    echo.textContent = text;
    screen.appendChild(echo);
    run.tail = null;
    queueScroll();
  }

  function setState(state) {
    screen.setAttribute("data-state", state);
    var waiting = state === "waiting";
    field.disabled = state === "ended";
    field.hidden = state === "ended";
    question.hidden = state === "ended";
    sendButton.disabled = !waiting;
    endButton.disabled = !waiting;
    sendButton.hidden = state === "ended";
    endButton.hidden = state === "ended";
    restartButton.hidden = state !== "ended";
  }

  // Takes up to `size` bytes of the input not yet read.
  function takeInput(size) {
    var taken = run.pending.subarray(0, size);
    run.pending = run.pending.subarray(taken.length);
    return taken;
  }

  // The program's read: the next bytes of input, waiting for the member's
  // next line when there are none; no bytes once input has ended.
  function read(size, questionText, numeric) {
    if (run.pending.length > 0 || run.inputEnded) {
      return Promise.resolve(takeInput(size));
    }
    question.textContent = questionText;
    field.inputMode = numeric ? "numeric" : "text";
    setState("waiting");
    if (document.activeElement !== field) field.focus();
    var current = run;
    return new Promise(function (resolve) {
      current.waiting = { resolve: resolve, size: size };
    });
  }

  // Hands `text` to the program as input, then ends input if `thenEnd`.
  function deliver(text, thenEnd) {
    if (run.waiting === null) return;
    var bytes = encoder.encode(text);
    var joined = new Uint8Array(run.pending.length + bytes.length);
    joined.set(run.pending);
    joined.set(bytes, run.pending.length);
    run.pending = joined;
    if (thenEnd) run.inputEnded = true;
    var waiting = run.waiting;
    run.waiting = null;
    setState("running");
    waiting.resolve(takeInput(waiting.size));
  }

  // Sends the field's text, with a line end when `lineEnd`, and ends input
  // afterwards when `thenEnd`.
  function send(lineEnd, thenEnd) {
    if (run.waiting === null) return;
    var text = field.value + (lineEnd ? "\n" : "");
    field.value = "";
    showEcho(text);
    deliver(text, thenEnd);
  }

  function start() {
    screen.textContent = "";
    run = new Run();
    var current = run;
    setState("running");
    createPoronekoPoints({
      poronekoRead: read,
      poronekoWrite: function (bytes) {
        if (current === run) showOutput(run.decoder.decode(bytes, { stream: true }));
      },
      poronekoLink: function (address) {
        current.address = address;
      },
      poronekoEnd: function () {
        if (current !== run) return;
        showOutput(run.decoder.decode());
        setState("ended");
        restartButton.focus();
      },
    }).catch(function (error) {
      console.error(error);
      if (current === run) cannotRun();
    });
  }

  // The program could not start (no WebAssembly here, or a policy that
  // forbids it): says so, where the screen would otherwise stay empty.
  function cannotRun() {
    setState("ended");
    screen.hidden = true;
    entry.hidden = true;
    failure.hidden = false;
  }

  entry.addEventListener("submit", function (event) {
    event.preventDefault();
    send(true, false);
    field.focus();
  });

  // Ctrl-D as on a terminal: the field's text goes without a line end, and
  // in an empty field it ends input.
  field.addEventListener("keydown", function (event) {
    var isD = event.key === "d" || event.key === "D";
    if (!isD || !event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    event.preventDefault();
    if (field.value === "") {
      if (run.waiting !== null) deliver("", true);
    } else {
      send(false, false);
    }
  });

  endButton.addEventListener("click", function () {
    send(false, true);
    field.focus();
  });

  restartButton.addEventListener("click", function () {
    start();
    field.focus();
  });

  start();
})();
