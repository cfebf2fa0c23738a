#!/usr/bin/python3
"""Requests from phones in a real browser: Debian's chromium (headless, through
chromium-driver and selenium) opens the page the running jukebox serves on the loopback,
types the code, searches, queues a song, and the song is then in the jukebox's own queue.
Screenshots of the page at 360 and 1280 pixels wide, and of the jukebox screen, go to the
folder given.

    browser_test.py HARNESS SHOT_FOLDER
"""
import os
import socket
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as seen
from selenium.webdriver.support.ui import WebDriverWait

HARNESS, SHOTS = sys.argv[1], sys.argv[2]
os.makedirs(SHOTS, exist_ok=True)
WAIT = 20  # seconds for anything the page shows


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fail(what):
    print("browser test FAILED:", what, flush=True)
    sys.exit(1)


def read_line(process):
    line = process.stdout.readline()
    if not line:
        fail("the jukebox ended: " + process.stderr.read()[-2000:])
    return line.rstrip("\n")


def jukebox_queue(process):
    process.stdin.write("queue\n")
    process.stdin.flush()
    titles = []
    while True:
        line = read_line(process)
        if line == "END":
            return titles
        if line.startswith("QUEUE "):
            titles.append(line.split(" ", 2)[2])


env = dict(os.environ, QT_QPA_PLATFORM="offscreen", PLATTERIX_AUDIO="null")
jukebox = subprocess.Popen([HARNESS, str(free_port())], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
driver = None
try:
    ready = read_line(jukebox)
    while not ready.startswith("READY "):
        if ready.startswith("FAILED"):
            fail(ready)
        ready = read_line(jukebox)
    _, port, code = ready.split()
    page = "http://127.0.0.1:%s/" % port

    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--no-first-run", "--disable-extensions", "--disable-background-networking",
                 "--disable-sync", "--disable-default-apps", "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1"):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_window_size(360, 800)
    wait = WebDriverWait(driver, WAIT)

    driver.get(page)
    wait.until(seen.visibility_of_element_located((By.ID, "code")))
    # A wrong code first: refused, and the page says so.
    driver.find_element(By.ID, "code").send_keys("000000" if code != "000000" else "111111")
    driver.find_element(By.ID, "codeButton").click()
    wait.until(lambda d: "not the jukebox's code" in d.find_element(By.ID, "message").text)
    driver.find_element(By.ID, "code").clear()
    driver.find_element(By.ID, "code").send_keys(code)
    driver.find_element(By.ID, "codeButton").click()
    wait.until(seen.visibility_of_element_located((By.ID, "search")))
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#albums li")) == 2)
    wait.until(lambda d: d.execute_script(
        "return [...document.querySelectorAll('#albums img')].some(i => i.complete && i.naturalWidth > 0)"))

    # Search as on the screen, and queue the first song found.
    driver.find_element(By.ID, "search").send_keys("night train")
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#hits li button.queue")) >= 1)
    hit = driver.find_element(By.CSS_SELECTOR, "#hits li span").text
    if "Night Train" not in hit:
        fail("the search found " + hit)
    driver.find_element(By.CSS_SELECTOR, "#hits li button.queue").click()
    wait.until(lambda d: d.find_element(By.ID, "message").text.startswith("Queued"))
    if "Night Train" not in " ".join(jukebox_queue(jukebox)):
        fail("the song is not in the jukebox's queue: %s" % jukebox_queue(jukebox))

    # A title that is markup shows as text: no element is made of it.
    driver.find_element(By.CSS_SELECTOR, "#albums li").click()
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#songs li")) == 4)
    texts = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "#songs li span")]
    if not any("<img src=x onerror=alert(1)>" in t for t in texts):
        fail("the markup title is not shown as text: %s" % texts)
    if driver.execute_script("return document.querySelectorAll('img[src=\"x\"]').length") != 0:
        fail("a title became markup")
    # Queue it too, then the page's queue shows both (updated without a reload).
    buttons = driver.find_elements(By.CSS_SELECTOR, "#songs li button.queue")
    buttons[1].click()
    wait.until(lambda d: d.find_element(By.ID, "message").text.startswith("Queued"))
    wait.until(lambda d: "onerror" in d.find_element(By.ID, "nowBox").text)
    queue = jukebox_queue(jukebox)
    if len(queue) < 2 or "onerror" not in queue[-1]:
        fail("the second request is not last in the queue: %s" % queue)
    # The third waits: a phone may have 2 songs waiting (the first plays already, so this
    # one is the second waiting), a fourth is refused with the page's words.
    buttons[2].click()
    wait.until(lambda d: d.find_element(By.ID, "message").text.startswith("Queued"))
    buttons[3].click()
    wait.until(lambda d: "still waiting" in d.find_element(By.ID, "message").text)

    # Back to the Albums and their covers for the pictures.
    driver.find_element(By.ID, "backButton").click()
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#albums li")) == 2)
    wait.until(lambda d: d.execute_script(
        "return [...document.querySelectorAll('#albums img')].every(i => i.complete)"))
    driver.execute_script("window.scrollTo(0, 0)")
    driver.save_screenshot(os.path.join(SHOTS, "phone-360.png"))
    driver.set_window_size(1280, 900)
    time.sleep(0.5)  # let the layout settle for the picture only; nothing is checked after it
    driver.save_screenshot(os.path.join(SHOTS, "phone-1280.png"))
    jukebox.stdin.write("shot %s\n" % os.path.join(SHOTS, "jukebox-screen.png"))
    jukebox.stdin.flush()
    while read_line(jukebox) != "SHOT":
        pass

    # Nothing broke the page's policy and no script failed.
    problems = [e["message"] for e in driver.get_log("browser")
                if e["level"] == "SEVERE" and "401" not in e["message"] and "403" not in e["message"]
                and "409" not in e["message"] and "404" not in e["message"]]
    if problems:
        fail("the browser reported: %s" % problems)
    print("browser test passed: the page queued songs into the jukebox", flush=True)
finally:
    if driver is not None:
        driver.quit()
    try:
        jukebox.stdin.write("quit\n")
        jukebox.stdin.flush()
        jukebox.wait(timeout=30)
    except Exception:
        jukebox.kill()
