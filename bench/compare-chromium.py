#!/usr/bin/env python3
"""Times our parse + style + layout of each large real page beside headless Chromium's.

Chromium runs once, kept open across pages, driven over its DevTools pipe
(--remote-debugging-pipe, so no socket and no extra module). Each page opens in a fresh tab
with scripts off and an 800-pixel viewport; its time is what the renderer's main thread
spent in the trace events ParseHTML, ParseAuthorStyleSheet, UpdateLayoutTree and Layout
(outermost events only, so nothing counts twice), as thread time ("tdur") and wall time.
Ours is bench_PageSet's median for the same page at the same width, in the same run: the
two sides take turns page by page, so the load of a shared machine falls on both alike.

Peak memory: VmHWM of that tab's renderer beside bench_PageSet's peak for the page.

    bench/fetch-pages.sh && cmake --build build/bench --target bench_PageSet
    bench/compare-chromium.py [--runs 3] [--bench build/bench/bench_PageSet]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COUNTED = {"ParseHTML", "ParseAuthorStyleSheet", "UpdateLayoutTree", "Layout"}


class Browser:
    """Headless Chromium with its DevTools protocol on file descriptors 3 and 4."""

    def __init__(self, width, height):
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def wire_pipes():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        self._profile = tempfile.TemporaryDirectory(prefix="qv-chromium-")
        self._proc = subprocess.Popen(
            ["chromium", "--headless", "--remote-debugging-pipe", "--no-sandbox",
             "--disable-gpu", "--no-first-run", "--disable-extensions",
             "--blink-settings=scriptEnabled=false",
             f"--window-size={width},{height}", f"--user-data-dir={self._profile.name}",
             "about:blank"],
            pass_fds=(3, 4), preexec_fn=wire_pipes,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._buffer = b""
        self._next_id = 0
        self._pending = []
        self.width, self.height = width, height
        self.version = self.call("Browser.getVersion")["product"]

    def close(self):
        try:
            self.call("Browser.close")
        except (OSError, RuntimeError):
            pass
        try:
            self._proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._proc.kill()
        self._profile.cleanup()

    def send(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_child, json.dumps(message).encode() + b"\0")
        return self._next_id

    def _read(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_child, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self._buffer += chunk
        end = self._buffer.index(b"\0")
        message = json.loads(self._buffer[:end])
        self._buffer = self._buffer[end + 1:]
        return message

    def call(self, method, params=None, session=None):
        wanted = self.send(method, params, session)
        while True:
            message = self._read()
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._pending.append(message)

    def wait_event(self, method, timeout=120):
        deadline = time.monotonic() + timeout
        while True:
            for i, message in enumerate(self._pending):
                if message.get("method") == method:
                    return self._pending.pop(i)
            if time.monotonic() > deadline:
                raise RuntimeError(f"no {method} within {timeout} s")
            self._pending.append(self._read())

    def time_page(self, path):
        """Returns (thread ms, wall ms, renderer peak MiB) for one fresh load of `path`."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", None, session)
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": self.width, "height": self.height, "deviceScaleFactor": 1,
                   "mobile": False}, session)
        self._pending.clear()
        self.call("Tracing.start", {
            "traceConfig": {"includedCategories": [
                "devtools.timeline", "disabled-by-default-devtools.timeline", "blink"]},
            "transferMode": "ReportEvents"})
        self.call("Page.navigate", {"url": "file://" + path}, session)
        self.wait_event("Page.loadEventFired")
        time.sleep(0.3)  # the frame after the load event lays out what the parser left
        self.send("Tracing.end")
        events = []
        while True:
            message = self.wait_event_any(("Tracing.dataCollected", "Tracing.tracingComplete"))
            if message["method"] == "Tracing.tracingComplete":
                break
            events += message["params"]["value"]
        thread_ms, wall_ms, pid = main_thread_time(events)
        peak = peak_mib(pid)
        self.call("Target.closeTarget", {"targetId": target})
        return thread_ms, wall_ms, peak

    def wait_event_any(self, methods):
        while True:
            for i, message in enumerate(self._pending):
                if message.get("method") in methods:
                    return self._pending.pop(i)
            self._pending.append(self._read())


def main_thread_time(events):
    """Outermost counted events on the renderer main thread that parsed the page."""
    names = {(e["pid"], e["tid"]): e["args"]["name"] for e in events
             if e.get("ph") == "M" and e.get("name") == "thread_name"}
    spans = [e for e in events
             if e.get("ph") == "X" and e.get("name") in COUNTED
             and names.get((e["pid"], e["tid"])) == "CrRendererMain"]
    parsers = {e["pid"] for e in spans if e["name"] == "ParseHTML"}
    if len(parsers) != 1:
        raise RuntimeError(f"expected one renderer parsing the page, found {len(parsers)}")
    pid = parsers.pop()
    spans = sorted((e for e in spans if e["pid"] == pid), key=lambda e: e["ts"])
    thread_us = wall_us = 0
    covered_until = -1
    for e in spans:
        if e["ts"] + e.get("dur", 0) <= covered_until:
            continue  # nested in an event already counted
        covered_until = e["ts"] + e.get("dur", 0)
        wall_us += e.get("dur", 0)
        thread_us += e.get("tdur", e.get("dur", 0))
    return thread_us / 1000, wall_us / 1000, pid


def peak_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


def time_ours(bench, name, list_file):
    out = subprocess.run(
        [bench, f"--benchmark_filter=^Page/{name}$", "--benchmark_min_time=0.2",
         "--benchmark_format=json"],
        env=dict(os.environ, QV_PAGES=list_file, QT_QPA_PLATFORM="offscreen"),
        capture_output=True, text=True, check=True).stdout
    run = json.loads(out)["benchmarks"][0]
    if run.get("error_occurred"):
        raise RuntimeError(run.get("error_message"))
    return run["cpu_time"], run["real_time"], run["peak_MiB"]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pages", default=os.path.join(ROOT, "build/pages/pages.txt"))
    parser.add_argument("--bench", default=os.path.join(ROOT, "build/bench/bench_PageSet"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", help="time only pages whose name contains this")
    args = parser.parse_args()

    with open(args.pages) as f:
        pages = [line.rstrip("\n").split("\t") for line in f if "\t" in line]
    if args.only:
        pages = [p for p in pages if args.only in p[0]]
    if not pages:
        sys.exit("no pages: run bench/fetch-pages.sh first")

    browser = Browser(800, 600)
    ours = {name: [] for name, _ in pages}
    theirs = {name: [] for name, _ in pages}
    try:
        for _ in range(args.runs):
            for name, path in pages:
                ours[name].append(time_ours(args.bench, name, args.pages))
                theirs[name].append(browser.time_page(path))
    finally:
        version = browser.version
        browser.close()

    print(f"{version}, width 800, {args.runs} runs each, medians; times are thread (CPU) ms,"
          " wall ms in brackets; ratio = Chromium / ours on thread time")
    print(f"{'page':22} {'size KB':>8} {'ours ms':>16} {'Chromium ms':>18} {'ratio':>6}"
          f" {'ours MiB':>9} {'Chromium MiB':>13}")
    ratios = []
    for name, path in pages:
        o_cpu = statistics.median(r[0] for r in ours[name])
        o_wall = statistics.median(r[1] for r in ours[name])
        o_mem = max(r[2] for r in ours[name])
        c_cpu = statistics.median(r[0] for r in theirs[name])
        c_wall = statistics.median(r[1] for r in theirs[name])
        c_mem = max(r[2] for r in theirs[name])
        ratio = c_cpu / o_cpu if o_cpu > 0 else float("inf")
        ratios.append((ratio, name))
        print(f"{name:22} {os.path.getsize(path) // 1024:8d} {o_cpu:7.1f} ({o_wall:6.1f})"
              f" {c_cpu:8.1f} ({c_wall:7.1f}) {ratio:6.2f} {o_mem:9.1f} {c_mem:13.1f}")
    values = [r for r, _ in ratios]
    worst = min(ratios)
    print(f"median ratio {statistics.median(values):.2f}, worst {worst[0]:.2f} ({worst[1]}),"
          f" geometric mean {statistics.geometric_mean(values):.2f}")


if __name__ == "__main__":
    main()
