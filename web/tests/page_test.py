#!/usr/bin/python3
"""Browser tests of the web page, in headless Chromium opened on its file:// address.

    page_test.py CASE --page PAGE --website URL [--transcripts DIR] [--screenshot PNG]
                 [--served [--charset NAME]]

CASE is one of: transcripts, controls, link, output_in_pieces, font,
page_texts. Each case also checks that the browser logged no error and
that the page made no request. The page is opened from its file://
address, or with --served from a static server on this machine (with
--charset, one that names that encoding in the page's Content-Type).
Exits 77 (skipped) when the browser, its driver, Selenium, the font or the
page is missing, unless CI=true, where that is a failure.
"""

import argparse
import contextlib
import json
import os
import pathlib
import sys
import tempfile
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SKIPPED = 77
END_OF_INPUT = "\n"


class Failure(Exception):
    """A check of the page failed."""


def check(condition, message):
    if not condition:
        raise Failure(message)


# Transcripts ------------------------------------------------------------------

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "v": "\v", "f": "\f", "\\": "\\"}


def unescape(written):
    """The text of a written input, or None where it holds a raw byte (\\xHH)."""
    text = []
    i = 0
    while i < len(written):
        if written[i] == "\\" and i + 1 < len(written):
            escape = written[i + 1]
            if escape == "x":
                return None
            text.append(ESCAPES[escape])
            i += 2
        else:
            text.append(written[i])
            i += 1
    return "".join(text)


def load_transcript(path, website):
    """The inputs and the expected screen of one transcript file."""
    inputs = []
    output = None
    lines = path.read_text(encoding="utf-8").split("\n")
    for index, line in enumerate(lines):
        if line.startswith("input: ") or line == "input:":
            inputs.append(line[7:])
        elif line == "output:":
            output = "\n".join(lines[index + 1:])
            if output.endswith("\n"):
                output = output[:-1]
            break
    return inputs, output.replace("{website}", website)


def typeable(text):
    """True when a person can type `text`: printable characters, spaces and line ends."""
    def typeable_character(c):
        category = unicodedata.category(c)
        return c == "\n" or category == "Zs" or category[0] not in "CZ"

    return text is not None and all(typeable_character(c) for c in text)


class Page:
    """The page in a browser, driven as a person drives it."""

    def __init__(self, driver, url):
        self.driver = driver
        self.url = url

    def open(self):
        self.driver.get(self.url)
        self.wait_for_state("waiting")

    def element(self, element_id):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.ID, element_id)

    def state(self):
        return self.element("screen").get_attribute("data-state")

    def screen(self):
        return self.driver.execute_script(
            "return document.getElementById('screen').textContent;")

    def wait_for_state(self, *states, timeout=10):
        deadline = time.monotonic() + timeout
        while (state := self.state()) not in states:
            check(time.monotonic() < deadline,
                  f"screen state is {state!r}, not {' or '.join(states)}, after {timeout} s")
            time.sleep(0.005)
        return state

    def type_keys(self, text):
        """Types `text` into the answer field, a key event for each character."""
        if text:
            self.element("answer").send_keys(text)

    def enter(self):
        from selenium.webdriver.common.keys import Keys
        self.element("answer").send_keys(Keys.ENTER)

    def ctrl_d(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("d").key_up(
            Keys.CONTROL).perform()

    def click(self, element_id):
        self.element(element_id).click()

    def focused_id(self):
        return self.driver.execute_script("return document.activeElement.id;")


def run_typed(page, text):
    """Types `text` a line at a time, each once the program waits, ending
    input with Ctrl-D as on a terminal; returns the screen, and where each
    line went with what it echoed."""
    echoes = []
    lines = text.split("\n")
    for index, line in enumerate(lines):
        last = index == len(lines) - 1
        if last and line == "":
            break
        if page.wait_for_state("waiting", "ended") == "ended":
            break
        before = page.screen()
        page.type_keys(line)
        if last:
            page.ctrl_d()
            echoes.append((before, line))
        else:
            page.enter()
            echoes.append((before, line + "\n"))
    if page.wait_for_state("waiting", "ended") == "waiting":
        check(page.element("answer").get_attribute("value") == "", "field not empty at the end")
        page.ctrl_d()
    page.wait_for_state("ended")
    return page.screen(), echoes


def without_echoes(screen, echoes):
    """The screen less the echoes, checking that each stands where the program waited."""
    result = []
    at = 0
    for before, echo in echoes:
        check(screen.startswith(before + echo),
              f"echo {echo!r} does not stand where the program waited, after {before[-40:]!r}")
        result.append(screen[at:len(before)])
        at = len(before) + len(echo)
    result.append(screen[at:])
    return "".join(result)


def case_transcripts(page, args):
    checked = 0
    for path in sorted(pathlib.Path(args.transcripts).glob("*.txt")):
        inputs, expected = load_transcript(path, args.website)
        for written in inputs:
            text = unescape(written)
            if not typeable(text):
                print(f"not typeable, left to the console tests: {path.name}: {written}")
                continue
            page.open()
            screen, echoes = run_typed(page, text)
            shown = without_echoes(screen, echoes)
            check(shown == expected,
                  f"{path.name}, input {written!r}: the screen differs\n"
                  f"--- expected\n{expected}\n--- shown\n{shown}\n---")
            checked += 1
            print(f"ok: {path.name}: {written}")
    check(checked > 0, "no transcript could be typed")


# The controls -----------------------------------------------------------------

FRIEND_QUESTION = "友達人数は？"
POINTS_QUESTION = "友達が獲得するのは何ポイントくらい？"
QUIT_QUESTION = "終了しますか？（Y=1,N=0）"


def check_waiting_at(page, question, inputmode):
    page.wait_for_state("waiting")
    field = page.element("answer")
    label = page.driver.execute_script(
        "return document.getElementById('answer').labels[0].textContent;")
    check(label == question, f"the field is labelled {label!r}, not {question!r}")
    check(field.get_attribute("inputmode") == inputmode,
          f"at {question}: inputmode {field.get_attribute('inputmode')!r}, not {inputmode!r}")
    check(page.focused_id() == "answer", f"at {question}: the focus is on {page.focused_id()!r}")
    check(field.is_enabled() and page.element("send").is_displayed(), "the field or 送信 is off")


def case_controls(page, args):
    # 送信 and Enter send a line; Ctrl-D sends without a line end, then ends input.
    page.open()
    check_waiting_at(page, FRIEND_QUESTION, "numeric")
    check(not page.element("restart").is_displayed(), "もう一度計算する shows while running")
    page.type_keys("3")
    page.click("send")
    check_waiting_at(page, POINTS_QUESTION, "numeric")
    page.driver.execute_script("""
      window.keys = [];
      addEventListener('keydown', event => window.keys.push(event.key), true);""")
    page.type_keys("500")
    page.enter()
    keys = page.driver.execute_script("return window.keys;")
    check(keys == ["5", "0", "0", "Enter"], f"the keys typed were {keys}")
    check_waiting_at(page, QUIT_QUESTION, "text")
    page.type_keys("1")
    page.ctrl_d()
    # The program looks past the 1 for its end, as it would on a terminal.
    check(page.wait_for_state("waiting", "ended") == "waiting", "ended before input ended")
    check(page.screen().endswith("-->1"), "Ctrl-D did not echo the 1 without a line end")
    page.ctrl_d()
    page.wait_for_state("ended")
    screen = page.screen()
    check(screen.endswith(QUIT_QUESTION + "-->1"), f"the screen ends {screen[-40:]!r}")
    check(not page.element("answer").is_enabled(), "the field takes answers after the end")
    check(page.element("restart").is_displayed(), "no もう一度計算する after the end")

    # もう一度計算する: a fresh program on a clean screen.
    first_screen = screen
    page.click("restart")
    check_waiting_at(page, FRIEND_QUESTION, "numeric")
    check(first_screen.startswith(page.screen()), "the restarted screen is not the opening")
    check(page.screen().endswith(FRIEND_QUESTION + "\n-->"), "restart did not clear the screen")

    # 入力を終える sends what is in the field and then ends input.
    page.type_keys("3 500")
    page.click("end")
    page.wait_for_state("ended")
    screen = page.screen()
    check(screen.endswith(QUIT_QUESTION + "-->" + END_OF_INPUT),
          f"after 入力を終える the screen ends {screen[-40:]!r}")
    check("-->3 500友達が獲得する" in screen, "入力を終える did not echo the field's text")

    # In an empty field, Ctrl-D and 入力を終える end input at once.
    for ending in (page.ctrl_d, lambda: page.click("end")):
        page.click("restart")
        check_waiting_at(page, FRIEND_QUESTION, "numeric")
        ending()
        page.wait_for_state("ended")
        check(page.screen().endswith(FRIEND_QUESTION + "\n-->" + END_OF_INPUT),
              "ending input in an empty field did not end the program")

    # Several answers on one line, and the page's form for people.
    page.click("restart")
    page.wait_for_state("waiting")
    page.type_keys("3 500 0")
    page.enter()
    check_waiting_at(page, FRIEND_QUESTION, "numeric")
    check(page.screen().count("300ポイント(約30円)") == 1, "typed-ahead answers not taken")
    # Two cycles overflow the screen, which shows the newest text from the next frame on.
    scrolled = page.driver.execute_async_script("""
      const done = arguments[arguments.length - 1];
      const screen = document.getElementById('screen');
      requestAnimationFrame(() => requestAnimationFrame(() => done([
        screen.scrollHeight > screen.clientHeight,
        screen.scrollTop + screen.clientHeight >= screen.scrollHeight - 1])));""")
    check(scrolled == [True, True], f"overflowing, scrolled to the end: {scrolled}")
    facts = page.driver.execute_script("""
      const screen = document.getElementById('screen');
      const style = getComputedStyle(screen);
      return {lang: document.documentElement.lang, role: screen.getAttribute('role'),
              viewport: !!document.querySelector('meta[name=viewport]'),
              whiteSpace: style.whiteSpace, fieldSize: getComputedStyle(
                document.getElementById('answer')).fontSize,
              compat: document.compatMode};""")
    check(facts["lang"] == "ja" and facts["role"] == "log" and facts["viewport"],
          f"page facts: {facts}")
    check(facts["whiteSpace"] == "pre-wrap", "the screen's text does not wrap")
    check(float(facts["fieldSize"].rstrip("px")) >= 16, "the field's text is under 16 px")
    check(facts["compat"] == "CSS1Compat", "the page renders in quirks mode")


PAGE_TEXTS = {"title": "ぽろねこ 友達還元ポイント計算", "send": "送信", "end": "入力を終える",
              "restart": "もう一度計算する", "screen": "計算プログラムの画面"}


def case_page_texts(page, args):
    """The page's own texts, around the program's screen, read as written."""
    page.open()
    texts = page.driver.execute_script("""
      const text = id => document.getElementById(id).textContent;
      return {title: document.title, send: text('send'), end: text('end'),
              restart: text('restart'),
              screen: document.getElementById('screen').getAttribute('aria-label'),
              encoding: document.characterSet};""")
    check(texts.pop("encoding") == "UTF-8", "the page is not read as UTF-8")
    check(texts == PAGE_TEXTS, f"the page's texts are {texts}, not {PAGE_TEXTS}")


def case_link(page, args):
    page.open()
    page.type_keys("3 500 0")
    page.enter()
    page.wait_for_state("waiting")
    links = page.driver.execute_script("""
      return Array.from(document.querySelectorAll('#screen a')).map(a => ({
        href: a.getAttribute('href'), text: a.textContent, target: a.target, rel: a.rel,
        lineStart: a.previousSibling.textContent.endsWith('\\n\\n')}));""")
    check(len(links) == 2, f"{len(links)} links on a screen with two cycles")
    for link in links:
        check(link["href"] == args.website and link["text"] == args.website,
              f"the link is {link}, not to {args.website}")
        check(link["target"] == "_blank" and link["rel"] == "noopener noreferrer",
              f"the link opens as {link['target']!r} with rel {link['rel']!r}")
        check(link["lineStart"], "the link does not stand at its place in the banner")


def case_output_in_pieces(page, args):
    """Output in pieces: one typed-ahead line whose cycles write more than
    the console holds at once, then a run whose every byte comes on its own,
    cut inside each character and the web address."""
    _, one_cycle = load_transcript(pathlib.Path(args.transcripts) / "one_cycle.txt",
                                        args.website)
    cycle = one_cycle.replace("300ポイント(約30円)", "0ポイント(約0円)")
    cycles = 120
    check(len((cycle * cycles).encode()) > 64 * 1024, "the output fits in one piece")
    page.open()
    screen, echoes = run_typed(page, "1 1 0 " * (cycles - 1) + "1 1 1\n")
    shown = without_echoes(screen, echoes)
    check(shown == cycle * cycles, "the screen of a long line differs")
    check(page_links(page) == [args.website] * cycles, f"not {cycles} links for {cycles} cycles")

    # The same with every byte in a write of its own.
    page.driver.execute_script("""
      const create = createPoronekoPoints;
      createPoronekoPoints = module => {
        const write = module.poronekoWrite;
        module.poronekoWrite = bytes => bytes.forEach(byte => write(new Uint8Array([byte])));
        return create(module);
      };""")
    page.click("restart")
    screen, echoes = run_typed(page, "3 500 0\n3\n500\n1\n")
    shown = without_echoes(screen, echoes)
    check(shown == one_cycle * 2, f"the screen written a byte at a time differs:\n{shown}")
    check(page_links(page) == [args.website] * 2, "not 2 links on a screen written bytewise")


def page_links(page):
    """The texts of the links on the screen."""
    return page.driver.execute_script("""
      return Array.from(document.querySelectorAll('#screen a'), a => a.textContent);""")


# Fonts and the screenshot ---------------------------------------------------------

def case_font(page, args):
    page.open()
    page.type_keys("3")
    page.enter()
    page.type_keys("500")
    page.enter()
    page.type_keys("1")
    page.ctrl_d()
    page.ctrl_d()
    page.wait_for_state("ended")
    result = page.driver.execute_async_script("""
      const done = arguments[arguments.length - 1];
      const family = '"' + arguments[0] + '"';
      const missing = '"No Such Font 8f3a"';
      const stack = getComputedStyle(document.getElementById('screen')).fontFamily;
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 48;
      const context = canvas.getContext('2d', {willReadFrequently: true});
      const width = (font, text) => {
        context.font = '16px ' + font;
        return context.measureText(text).width;
      };
      const pixels = text => {
        context.clearRect(0, 0, 48, 48);
        context.font = '32px ' + stack;
        context.fillText(text, 4, 36);
        return context.getImageData(0, 0, 48, 48).data.join();
      };
      const latin = '2007.12.21 Y=1,N=0';
      // A local() face loads only where the font is installed.
      new FontFace('probe', 'local(' + family + ')').load().then(
        () => 'installed', error => String(error)).then(installed => done({
          stack: stack, installed: installed, checked: document.fonts.check('16px ' + family),
          page: width(stack, latin), named: width(family, latin), missing: width(missing, latin),
          // Glyphs no font has are drawn as one and the same box.
          boxesAlike: pixels('\uE000') === pixels('\uE001'),
          kanaDrawn: pixels('あ') !== pixels('い') && pixels('あ') !== pixels('\uE000')}));
    """, browser.JAPANESE_FONT)
    print(f"fonts: {json.dumps(result, ensure_ascii=False)}")
    check(browser.JAPANESE_FONT in result["stack"], f"{browser.JAPANESE_FONT} not named in the CSS")
    check(result["installed"] == "installed" and result["checked"],
          f"{browser.JAPANESE_FONT} cannot be used: {result}")
    check(result["page"] == result["named"] != result["missing"],
          f"the screen is not drawn in {browser.JAPANESE_FONT}: {result}")
    check(result["boxesAlike"] and result["kanaDrawn"],
          f"the Japanese text is drawn as boxes: {result}")
    if args.screenshot:
        check(page.driver.save_screenshot(args.screenshot), "no screenshot saved")
        print(f"screenshot: {args.screenshot}")


def case_without_webassembly(page, args):
    """Where WebAssembly may not run (an old browser, a phone's lockdown mode,
    a server's stricter policy), the page says so instead of staying blank."""
    with open(args.page, encoding="utf-8") as original:
        html = original.read()
    check("'wasm-unsafe-eval'" in html, "the page's policy does not allow WebAssembly")
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "no-webassembly.html")
        with open(copy, "w", encoding="utf-8") as out:
            out.write(html.replace(" 'wasm-unsafe-eval'", ""))
        page.driver.get(browser.page_url(copy))
        page.wait_for_state("ended")
        shown = page.driver.execute_script("""
          const visible = id => document.getElementById(id).getClientRects().length > 0;
          return {failure: visible('failure'), entry: visible('entry'),
                  text: document.getElementById('failure').textContent,
                  screen: document.getElementById('screen').textContent};""")
    check(shown["failure"] and "動かせませんでした" in shown["text"],
          f"no notice that the program cannot run: {shown}")
    check(not shown["entry"] and shown["screen"] == "",
          f"the answer field or a screen is shown for a program that never ran: {shown}")
    # The refused module is logged, as it should be, by the browser and the
    # page; nothing else may be, which the usual check below sees.
    logged = [m["message"] for m in page.driver.get_log("browser")]
    check(all("WebAssembly" in m or "wasm" in m for m in logged), f"the page logged {logged}")
    page.driver.get_log("performance")
    page.open()


# Logs and requests ----------------------------------------------------------------

def check_quiet(driver, url):
    """No message in the browser's console, and no request but for the page itself."""
    messages = driver.get_log("browser")
    check(not messages, f"the browser logged: {messages}")
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] != "Network.requestWillBeSent":
            continue
        requested = message["params"]["request"]["url"]
        # Chromium's own start page, before the page, loads its parts from
        # inside the browser; nothing may go to the network.
        own_page = message["params"].get("documentURL", "").startswith("chrome://")
        if own_page and requested.split(":")[0] in ("chrome", "data"):
            continue
        check(requested == url,
              f"a request was made: {requested[:80]} from {message['params'].get('documentURL')}")
    resources = driver.execute_script("return performance.getEntriesByType('resource').length;")
    check(resources == 0, f"the page fetched {resources} resources")


CASES = {"transcripts": case_transcripts, "controls": case_controls, "link": case_link,
         "output_in_pieces": case_output_in_pieces, "font": case_font,
         "page_texts": case_page_texts, "without_webassembly": case_without_webassembly}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--page", required=True)
    parser.add_argument("--website", required=True)
    parser.add_argument("--transcripts")
    parser.add_argument("--screenshot")
    parser.add_argument("--served", action="store_true")
    parser.add_argument("--charset", help="with --served, the encoding the server names")
    args = parser.parse_args()
    try:
        browser.check_prerequisites(args.page)
    except browser.Missing as missing:
        if os.environ.get("CI", "").lower() == "true":
            print(f"FAILED: CI must run the browser tests, but {missing}")
            return 1
        print(f"SKIPPED: {missing}")
        return SKIPPED
    with contextlib.ExitStack() as stack:
        url = stack.enter_context(browser.served(args.page, args.charset)) if args.served \
            else browser.page_url(args.page)
        driver = stack.enter_context(browser.chromium())
        try:
            CASES[args.case](Page(driver, url), args)
            check_quiet(driver, url)
        except Failure as failure:
            print(f"FAILED: {failure}")
            return 1
    print(f"passed: {url}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
