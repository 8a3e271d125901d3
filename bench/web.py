#!/usr/bin/python3
"""Measures the web page in headless Chromium: its size, the time from
navigation start to the first prompt on the screen (median of 10 loads), and
the time from the Enter key to the next prompt (median of 20 answers), both
when the prompt is in the document and when the frame that shows it has been
drawn (what a layout of the whole page costs shows only in the latter); all
timed inside the page with the CPU slowed 4 times (DevTools'
Emulation.setCPUThrottlingRate), as on a mid-range phone. Asserts nothing
about speed.

    bench/web.py PAGE
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "tests"))
import browser  # noqa: E402

LOADS = 10
ANSWERS = 20
CPU_SLOWDOWN = 4

# Notes, in the page, when each prompt's marker reaches the screen, when the
# frame that shows it has been drawn (the task after its animation frame
# callbacks), and when each Enter key went down; installed before the page's
# own script runs.
WATCH = """
window.promptTimes = [];
window.drawnTimes = [];
window.enterTimes = [];
let markers = 0;
const drawn = new MessageChannel();
drawn.port1.onmessage = () => window.drawnTimes.push(performance.now());
new MutationObserver(() => {
  const screen = document.getElementById('screen');
  if (!screen) return;
  const count = screen.textContent.split('-->').length - 1;
  if (count > markers) {
    window.promptTimes.push(performance.now());
    requestAnimationFrame(() => drawn.port2.postMessage(0));
  }
  markers = count;
}).observe(document, {childList: true, subtree: true, characterData: true});
addEventListener('keydown', event => {
  if (event.key === 'Enter') window.enterTimes.push(event.timeStamp);
}, true);
"""


def wait_for_waiting(driver):
    deadline = time.monotonic() + 10
    while driver.execute_script(
            "return document.getElementById('screen').getAttribute('data-state');") != "waiting":
        if time.monotonic() > deadline:
            raise RuntimeError("the page did not come to its first prompt")
        time.sleep(0.002)


def main():
    page = sys.argv[1]
    browser.check_prerequisites(page)
    url = browser.page_url(page)
    with browser.chromium() as driver:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": CPU_SLOWDOWN})
        first_prompts = []
        for _ in range(LOADS):
            driver.get(url)
            wait_for_waiting(driver)
            first_prompts.append(driver.execute_script("return window.promptTimes[0];"))

        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        field = driver.find_element(By.ID, "answer")
        answers = (["3", "500", "0"] * ANSWERS)[:ANSWERS]
        for answer in answers:
            wait_for_waiting(driver)
            field.send_keys(answer)
            field.send_keys(Keys.ENTER)
        wait_for_waiting(driver)
        time.sleep(0.1)  # for the last prompt's frame
        enters, prompts, frames = driver.execute_script(
            "return [window.enterTimes, window.promptTimes.slice(1), window.drawnTimes.slice(1)];")
        replies = [prompt - enter for enter, prompt in zip(enters, prompts)]
        drawn = [frame - enter for enter, frame in zip(enters, frames)]
        assert len(replies) == len(drawn) == ANSWERS, (enters, prompts, frames)

    size = os.path.getsize(page)
    print(f"web page: {page}, CPU slowed {CPU_SLOWDOWN}x")
    print(f"  size                   {size:8d} bytes ({size / 1024:.1f} KiB; goal: at most 64 KiB)")
    print(f"  first prompt           {statistics.median(first_prompts):8.1f} ms after navigation "
          f"start, median of {LOADS} loads (goal: at most 100 ms)")
    print(f"  Enter to next prompt   {statistics.median(replies):8.2f} ms, median of {ANSWERS} "
          f"answers (goal: at most 16 ms)")
    print(f"    and drawn            {statistics.median(drawn):8.2f} ms")


if __name__ == "__main__":
    try:
        main()
    except browser.Missing as missing:
        sys.exit(f"cannot measure: {missing}")
