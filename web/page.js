// The page around the program: the screen that shows what it writes, the
// answer field and buttons that give it its input a line at a time, as a
// terminal does, and the result card with the tiers, from the numbers the
// program hands over. The program itself is the compiled module above,
// created afresh for every run. Nothing of the reward rules is here: the
// tiers, the next tier and every number come from the program.
(function () {
  "use strict";

  var QUIT = 2;
  // What the field shows for each question: the unit beside it, the example
  // in it, and the hint after an empty send.
  var FIELD = [
    { unit: "人", example: "例：3", hint: "人数を入力してください（例：3）" },
    { unit: "ポイント", example: "例：500", hint: "ポイント数を入力してください（例：500）" },
    { unit: "", example: "", hint: "0（もう一度計算）か1（終了）を入力してください" },
  ];

  var byId = document.getElementById.bind(document);
  var screen = byId("screen");
  var entry = byId("entry");
  var field = byId("answer");
  var question = byId("question");
  var unit = byId("unit");
  var hint = byId("hint");
  var sendButton = byId("send");
  var quitButtons = byId("quit");
  var restartButton = byId("restart");
  var result = byId("result");
  var nextTier = byId("next-tier");
  var copied = byId("copied");
  var tierRows = byId("tiers").tBodies[0];
  var failure = byId("failure");
  var encoder = new TextEncoder();
  var scrollQueued = false;
  var tiers = [];
  var copyLine = "";
  var run = null;
  var visibleHeight = "";

  // One run of the program: its input not yet read, the read that waits
  // for a line, the question asked last, and where its output goes on.
  function Run() {
    this.pending = new Uint8Array(0);
    this.waiting = null;
    this.question = 0;
    this.decoder = new TextDecoder("utf-8");
    this.address = "";
    this.tail = null;
    this.refusal = null;
  }

  // `digits`, a decimal integer as a string, with a comma between each group of three.
  function grouped(digits) {
    return digits.replace(/\B(?=(\d{3})+$)/g, ",");
  }

  // The friend counts of tier `index` as a member reads them: "100人以上", "2〜4人".
  function tierName(index) {
    var from = tiers[index].from;
    if (index === 0) return from + "人以上";
    return from + "〜" + (tiers[index - 1].from - 1) + "人";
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
      text.parentNode.replaceChild(link, text);
      link.appendChild(text);
      node = rest;
      at = node.data.indexOf(address);
    }
    return node;
  }

  // Adds `text` to the current text node, or to a new one in `parent`.
  function appendText(text, parent) {
    if (run.tail === null) run.tail = parent.appendChild(document.createTextNode(""));
    var from = Math.max(0, run.tail.length - run.address.length + 1);
    run.tail.appendData(text);
    run.tail = linkAddresses(run.tail, from);
  }

  // Adds the program's output to the screen, a refusal notice's line in a
  // marked span of its own; an address split between two writes is still
  // found, since the search starts far enough back.
  function showOutput(text) {
    if (text === "") return;
    queueScroll();
    if (run.refusal !== null) {
      var end = text.indexOf("\n") + 1;
      appendText(end === 0 ? text : text.slice(0, end), run.refusal);
      if (end === 0) return;
      run.refusal = null;
      run.tail = null;
      text = text.slice(end);
      if (text === "") return;
    }
    appendText(text, screen);
  }

  // Shows what the member sent where the program waited, as a terminal echoes it.
  function showEcho(text) {
    var echo = document.createElement("span");
    echo.className = "echo";
    echo.textContent = text;
    screen.appendChild(echo);
    run.tail = null;
    queueScroll();
  }

  function showHint(text) {
    hint.textContent = text;
    hint.hidden = text === "";
  }

  function setState(state) {
    screen.setAttribute("data-state", state);
    var waiting = state === "waiting";
    var ended = state === "ended";
    field.disabled = ended;
    sendButton.disabled = !waiting;
    [field, question, unit, sendButton].forEach(function (element) {
      element.hidden = ended;
    });
    quitButtons.hidden = ended || run === null || run.question !== QUIT;
    Array.prototype.forEach.call(quitButtons.children, function (button) {
      button.disabled = !waiting;
    });
    restartButton.hidden = !ended;
    if (ended) showHint("");
  }

  // Takes up to `size` bytes of the input not yet read.
  function takeInput(size) {
    var taken = run.pending.subarray(0, size);
    run.pending = run.pending.subarray(taken.length);
    return taken;
  }

  // The program's read: the next bytes of input, waiting for the member's
  // next line when there are none.
  function read(size) {
    if (run.pending.length > 0) return Promise.resolve(takeInput(size));
    var shown = FIELD[run.question];
    unit.textContent = shown.unit;
    field.placeholder = shown.example;
    field.inputMode = run.question === QUIT ? "text" : "numeric";
    setState("waiting");
    if (document.activeElement !== field) field.focus({ preventScroll: true });
    var current = run;
    return new Promise(function (resolve) {
      current.waiting = { resolve: resolve, size: size };
    });
  }

  // Hands `line`, its line end included, to the program, showing it as typed.
  function send(line) {
    if (run.waiting === null) return;
    showHint("");
    showEcho(line);
    var bytes = encoder.encode(line);
    var joined = new Uint8Array(run.pending.length + bytes.length);
    joined.set(run.pending);
    joined.set(bytes, run.pending.length);
    run.pending = joined;
    var waiting = run.waiting;
    run.waiting = null;
    setState("running");
    waiting.resolve(takeInput(waiting.size));
  }

  // The question the program reads an answer for next.
  function asked(index, text) {
    run.question = index;
    question.textContent = text;
  }

  // An answer taken clears the mark of a refused one; a refused one sets it,
  // and its notice, written next, gets a line of its own.
  function answered(taken) {
    if (taken) {
      field.removeAttribute("aria-invalid");
      return;
    }
    field.setAttribute("aria-invalid", "true");
    run.refusal = screen.appendChild(document.createElement("span"));
    run.refusal.className = "refusal";
    run.tail = null;
  }

  // Builds the tier table from the program's list: fewest friends and rate, highest first.
  function showTiers(numbers) {
    tiers = [];
    for (var i = 0; i + 1 < numbers.length; i += 2) {
      tiers.push({ from: Number(numbers[i]), rate: numbers[i + 1] });
    }
    tierRows.textContent = "";
    tiers.forEach(function (tier, index) {
      var row = tierRows.insertRow();
      row.insertCell().textContent = tierName(index);
      row.insertCell().textContent = tier.rate + "%";
    });
  }

  // Shows one cycle's result: friends, points, rate, monthly points, yen and
  // the tier's index, then, below the top tier, the friends still needed,
  // the next rate, and the monthly points and yen it would give.
  function showResult(numbers) {
    var names = ["friends", "points", "rate", "monthly", "yen"];
    names.forEach(function (name, index) {
      result.setAttribute("data-" + name, numbers[index]);
    });
    var tier = Number(numbers[5]);
    var monthly = grouped(numbers[3]) + "ポイント";
    var yen = "約" + grouped(numbers[4]) + "円";
    byId("points").textContent = monthly;
    byId("yen").textContent = yen;
    byId("rate").textContent = "還元率" + numbers[2] + "%（友達" + tierName(tier) + "）";
    var next = numbers.slice(6);
    ["friends-needed", "next-rate", "next-monthly"].forEach(function (name, index) {
      if (next.length > 0) nextTier.setAttribute("data-" + name, next[index]);
      else nextTier.removeAttribute("data-" + name);
    });
    nextTier.textContent = next.length > 0
      ? "あと" + grouped(next[0]) + "人紹介すると還元率" + next[1] + "%（毎月" +
        grouped(next[2]) + "ポイント・約" + grouped(next[3]) + "円）"
      : "最高の還元率" + numbers[2] + "%が適用されています";
    Array.prototype.forEach.call(tierRows.rows, function (row, index) {
      if (index === tier) row.setAttribute("aria-current", "true");
      else row.removeAttribute("aria-current");
    });
    copyLine = "友達" + grouped(numbers[0]) + "人 × 1人あたり" + grouped(numbers[1]) +
      "ポイント → 毎月" + monthly + "（" + yen + "）";
    copied.textContent = "";
    result.hidden = false;
  }

  function clearResult() {
    result.hidden = true;
    Array.prototype.forEach.call(tierRows.rows, function (row) {
      row.removeAttribute("aria-current");
    });
  }

  function copyResult() {
    var shown = function (text) {
      return function () {
        copied.textContent = text;
      };
    };
    var refused = shown("コピーできませんでした。結果を選択してコピーしてください");
    try {
      navigator.clipboard.writeText(copyLine).then(shown("コピーしました"), refused);
    } catch (error) {
      refused();
    }
  }

  // Keeps the card and the field on the screen: a phone's keyboard shrinks
  // the visual viewport, which not every browser passes on to the layout.
  // Runs only when the visual viewport changes, since reading its size lays
  // out the whole page at once.
  function keepInView() {
    var visible = window.visualViewport;
    if (!visible) return;
    var height = Math.round(visible.height);
    var shown = height < window.innerHeight ? height + "px" : "100dvh";
    // Setting it, even to the same value, restyles the whole page, and a
    // scroll sends this many times a second.
    if (shown !== visibleHeight) {
      visibleHeight = shown;
      document.documentElement.style.setProperty("--visible-height", shown);
    }
    if (visible.offsetTop > 0) window.scrollTo(0, 0);
  }

  function start() {
    screen.textContent = "";
    clearResult();
    showHint("");
    field.removeAttribute("aria-invalid");
    run = new Run();
    var current = run;
    setState("running");
    var mine = function (handler) {
      return function () {
        if (current === run) handler.apply(null, arguments);
      };
    };
    createPoronekoPoints({
      poronekoRead: read,
      poronekoWrite: mine(function (bytes) {
        showOutput(run.decoder.decode(bytes, { stream: true }));
      }),
      poronekoLink: mine(function (address) {
        run.address = address;
      }),
      poronekoAsked: mine(asked),
      poronekoAnswered: mine(answered),
      poronekoTiers: mine(showTiers),
      poronekoResult: mine(showResult),
      poronekoEnd: mine(function () {
        showOutput(run.decoder.decode());
        setState("ended");
      }),
    }).catch(function (error) {
      console.error(error);
      if (current === run) cannotRun();
    });
  }

  // The program could not start (no WebAssembly here, or a policy that
  // forbids it): says so, where the screen would otherwise stay empty.
  function cannotRun() {
    setState("ended");
    restartButton.hidden = true;
    screen.hidden = true;
    entry.hidden = true;
    failure.hidden = false;
  }

  entry.addEventListener("submit", function (event) {
    event.preventDefault();
    if (run.waiting === null) return;
    if (field.value === "") {
      showHint(FIELD[run.question].hint);
    } else {
      var text = field.value;
      field.value = "";
      send(text + "\n");
    }
    field.focus({ preventScroll: true });
  });

  field.addEventListener("input", function () {
    if (field.value !== "") showHint("");
  });

  quitButtons.addEventListener("click", function (event) {
    var answer = event.target.getAttribute("data-answer");
    if (answer === null) return;
    field.value = "";
    send(answer + "\n");
  });

  restartButton.addEventListener("click", function () {
    start();
  });

  byId("copy").addEventListener("click", copyResult);

  // The screen shows its newest text when it grows or shrinks, as when the
  // hint or the quit buttons come and go below it.
  if (window.ResizeObserver) new ResizeObserver(queueScroll).observe(screen);
  if (window.visualViewport) {
    window.visualViewport.addEventListener("resize", keepInView);
    window.visualViewport.addEventListener("scroll", keepInView);
    keepInView();
  }

  start();
})();
