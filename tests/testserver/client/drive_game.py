#!/usr/bin/env python3
"""An outside test driver for the game, over the test-automation server's HTTP protocol alone.

It starts the program headless with --automation and a temporary data folder whose stored profile
carries the test flag (the user level the profile reads at start, as a control-center reply would
have stored it), waits for "/alive/", then plays through "/action/" commands only: it clicks the
title's start button found in the page source, reads the first level's cells from the page source,
draws links by touch commands until the level is over, checks that the level was won or lost, that
the clear or fail popup is on screen and that the level's progress record changed, and stops the
program, which must exit cleanly.

  drive_game.py play --program build/bin/nibbleton
  drive_game.py no-switch --program build/bin/nibbleton

Only the standard library: urllib, json, xml.etree (and sqlite3 to lay the stored profile).
"""
import argparse
import json
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

TEST_FLAG = 0x4000000  # the user level's automation bit
DEFAULT_USER_LV = 1024
STEP = 0.02  # seconds between polls


class Failure(Exception):
    pass


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def lay_profile(folder):
    """The preference store a returning test player has: terms agreed, the test flag in the user level."""
    db = sqlite3.connect(os.path.join(folder, "prefs.sqlite"))
    db.executescript(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
        "PRAGMA user_version = 1;")
    rows = [("Profile.userLv", 0, TEST_FLAG | DEFAULT_USER_LV), ("TOS_Agreed", 2, "yes")]
    db.executemany("INSERT INTO prefs (key, kind, value) VALUES (?, ?, ?)", rows)
    db.commit()
    db.close()


class Game:
    def __init__(self, program, automation=True, frames=None):
        self.folder = tempfile.mkdtemp(prefix="nib-driver-")
        lay_profile(self.folder)
        # With the switch the program picks a free port itself and logs it (no other program can take
        # it between a probe here and the bind there); without it, any port: nothing may answer on it.
        self.port = 0 if automation else free_port()
        self.log_path = os.path.join(self.folder, "program.log")
        args = [program, "--headless", "--data-dir", self.folder, "--automation-port", str(self.port)]
        if automation:
            args.append("--automation")
        if frames is not None:
            args += ["--frames", str(frames)]
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        self.base = "http://127.0.0.1:%d" % self.port

    def log_tail(self, lines=40):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path, "rb") as f:
            return "\n".join(f.read().decode("utf-8", "replace").splitlines()[-lines:])

    def alive(self):
        try:
            with urllib.request.urlopen(self.base + "/alive/", timeout=5) as r:
                return r.read().decode("utf-8") == "Appium-QXH Socket Server Ready"
        except (urllib.error.URLError, ConnectionError, socket.timeout):
            return False

    def listening_port(self):
        """The port of the server's first-frame line in the program's log, or None before it."""
        self.log.flush()
        with open(self.log_path, "rb") as f:
            found = re.search(rb"Server started\. Listening on URI: 127\.0\.0\.1:(\d+)", f.read())
        return int(found.group(1)) if found else None

    def wait_alive(self, seconds=120):
        until = time.time() + seconds
        while time.time() < until:
            if self.process.poll() is not None:
                raise Failure("the program ended before its server answered:\n" + self.log_tail())
            if not self.port:
                self.port = self.listening_port() or 0
                self.base = "http://127.0.0.1:%d" % self.port
            if self.port and self.alive():
                return
            time.sleep(0.2)
        raise Failure("no answer on /alive/ in %d s:\n%s" % (seconds, self.log_tail()))

    def post(self, body, headers=None):
        request = urllib.request.Request(self.base + "/action/", data=body, method="POST", headers=headers or {})
        try:
            with urllib.request.urlopen(request, timeout=120) as r:
                return r.status, r.read().decode("utf-8")
        except urllib.error.HTTPError as e:
            return e.code, e.read().decode("utf-8")

    def action(self, name, **params):
        body = json.dumps({"cmd": "action", "action": name, "params": params}).encode("utf-8")
        status, text = self.post(body)
        if status != 200:
            raise Failure("%s: HTTP %d" % (name, status))
        reply = json.loads(text)
        if reply.get("status") != "0":
            raise Failure("%s %s failed: %s" % (name, params, reply.get("value")))
        return reply["value"]

    def static(self, cls, method, *args):
        params = {"class": cls, "method": method}
        for i, a in enumerate(args, 1):
            params["p%d" % i] = a
        return self.action("CallStatic", **params)

    def page(self):
        return ET.fromstring(self.action("PageSource"))

    def wait_for(self, what, condition, seconds):
        until = time.time() + seconds
        while time.time() < until:
            if condition():
                return
            time.sleep(STEP)
        raise Failure("waited %d s for %s" % (seconds, what))

    def stop(self):
        """Asks the program to end as a user's interrupt does; its exit code."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=60)
        finally:
            self.log.close()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if not self.log.closed:
            self.log.close()

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def cells_of(page):
    """The level's cells from the page source: the board's piece views with their coordinate and colour."""
    cells = {}
    for node in page.iter():
        a = node.attrib
        if "cellX" not in a or "/TutorialOverlay/" in a.get("xpath", ""):
            continue
        if a.get("matchable") != "True" or a.get("displayed") != "true":
            continue
        cells[(int(a["cellX"]), int(a["cellY"]))] = (int(a["colorIndex"]), a["element-id"])
    return cells


def choose_link(cells):
    """The longest chain of one colour through side-by-side cells (at most 8), or None below 3."""
    best = []

    def grow(path, used):
        nonlocal best
        if len(path) > len(best):
            best = list(path)
        if len(path) >= 8:
            return
        x, y = path[-1]
        colour = cells[path[-1]][0]
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = (x + dx, y + dy)
            if n in cells and n not in used and cells[n][0] == colour:
                used.add(n)
                path.append(n)
                grow(path, used)
                path.pop()
                used.discard(n)

    for start in sorted(cells):
        grow([start], {start})
    return [cells[c][1] for c in best] if len(best) >= 3 else None


def named(page, name):
    for node in page.iter():
        if node.attrib.get("name") == name:
            return node
    return None


def play(program):
    game = Game(program)
    try:
        game.wait_alive()

        # Refused, and the server answers on: a request for another host, an unknown command.
        status, _ = game.post(json.dumps({"cmd": "action", "action": "GetProfile", "params": {}}).encode(),
                              {"Host": "nibbleton.example"})
        if status != 403:
            raise Failure("a request for another host was answered with HTTP %d" % status)
        status, text = game.post(json.dumps({"cmd": "action", "action": "FormatDisk", "params": {}}).encode())
        if json.loads(text)["status"] != "13":
            raise Failure("an unknown command did not fail: " + text)

        game.wait_for("the title screen", lambda: game.static("Scene", "CurrentSceneName") == "MainScene", 60)
        game.wait_for("a settled title", lambda: game.static("Scene", "IsChangingScene") == "False", 30)
        before = json.loads(game.static("Data.Level", "Progress", "1"))
        start = named(game.page(), "btnStart")
        if start is None:
            raise Failure("no start button in the title's page source")
        game.action("ClickElement", elementId=start.attrib["element-id"])
        game.wait_for("the play screen", lambda: game.static("Scene", "CurrentSceneName") == "PlayScene", 60)
        level = game.static("Data.Level", "CurrentLevel")
        if level != "1":
            raise Failure("the first run did not open level 1 but " + level)

        links, until = 0, time.time() + 300
        while True:
            if time.time() > until:
                raise Failure("the level did not end in time after %d links" % links)
            popup = game.static("Scene", "CurrentPopupName")
            if popup in ("ClearPopup", "FailPopup"):
                break
            if popup == "ContinuePopup":  # out of moves: no more, thanks
                game.action("ClosePopup")
                continue
            if popup or game.static("QKVUtils", "TakesALink") != "True":
                time.sleep(STEP)  # a ribbon, a turn or bonus time under way
                continue
            page = game.page()
            skip = named(page, "skip")
            if skip is not None and skip.attrib.get("displayed") == "true":
                game.action("ClickElement", elementId=skip.attrib["element-id"])  # a lesson: skipped
                continue
            link = choose_link(cells_of(page))
            if not link:
                time.sleep(STEP)
                continue
            game.action("TouchDownElement", elementId=link[0])
            for cell in link[1:]:
                game.action("TouchMoveElement", elementId=cell)
            game.action("TouchUpElement", elementId=link[-1])
            links += 1

        state = game.static("QKVUtils", "GameState")
        if state != "OVER":
            raise Failure("the level ended with the game in state " + state)
        game.wait_for("the popup to settle", lambda: game.static("Scene", "IsChangingScene") == "False", 30)
        page = game.page()
        shown = [n for n in page.iter() if n.attrib.get("xpath", "").startswith("/PopupWnd/" + popup + "/")
                 and n.attrib.get("displayed") == "true"]
        if not shown:
            raise Failure("the %s is not in the page source" % popup)
        after = json.loads(game.static("Data.Level", "Progress", "1"))
        if after == before:
            raise Failure("the level's progress record did not change: %s" % after)
        if popup == "ClearPopup" and not after["Cleared"]:
            raise Failure("a cleared level's record says it was not cleared: %s" % after)
        print("level 1 %s after %d links; progress %s -> %s" %
              ("won" if popup == "ClearPopup" else "lost", links, before, after))

        code = game.stop()
        if code != 0:
            raise Failure("the program exited with %d:\n%s" % (code, game.log_tail()))
        print("the program exited cleanly")
        game.remove()
    except BaseException:
        game.kill()
        print(game.log_tail(60), file=sys.stderr)
        print("(the program's data and log are kept in %s)" % game.folder, file=sys.stderr)
        raise


def no_switch(program):
    """The test flag alone (no --automation): the flag is logged and nothing ever listens."""
    game = Game(program, automation=False, frames=240)
    try:
        answered = False
        while game.process.poll() is None:
            answered = answered or game.alive()
            time.sleep(0.1)
        code = game.stop()
        if answered:
            raise Failure("the server answered without --automation")
        if code != 0:
            raise Failure("the program exited with %d" % code)
        if "not started with --automation" not in game.log_tail(100000):
            raise Failure("the refused start was not logged:\n" + game.log_tail())
        print("without --automation nothing listened, and the log says why")
        game.remove()
    except BaseException:
        game.kill()
        print("(the program's data and log are kept in %s)" % game.folder, file=sys.stderr)
        raise


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["play", "no-switch"])
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    try:
        (play if args.mode == "play" else no_switch)(args.program)
    except Failure as e:
        print("FAILED: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
