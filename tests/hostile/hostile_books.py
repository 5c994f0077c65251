#!/usr/bin/env python3
"""Rebuilds the hostile books a viewer must survive and measures what each one costs.

A book is a file from somewhere else, opened by a double-click. Every case below is a
book (or a qvpack run on one) that once cost far too much time or memory, crashed, or
reached outside the book. The script writes each book over the container format, runs
the release qvview (--screenshot) or qvpack on it under a time and memory limit and
prints one line per case: wall time, peak resident memory, exit status and a note.

    python3 tests/hostile/hostile_books.py [--bin build/release/bin] [--only NAME,...]
                                           [--timeout 60] [--memory-mb 3072] [--keep DIR]

qvview needs a display: DISPLAY must name one (Xvfb is fine). The password cases type
into the password prompt with xdotool when it is installed and are skipped otherwise.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# ---------------------------------------------------------------------------------------
# The container: raw deflate streams back to back, a deflated directory sorted by name
# without regard to case ("|" names first), and an 11-byte trailer.


def deflate_chunks(chunks):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    for chunk in chunks:
        yield c.compress(chunk)
    yield c.flush()


def sort_key(name):
    return (0 if name.startswith(b"|") else 1, name.lower())


def write_book(path, entries):
    """entries: {name bytes: bytes or an iterable of byte chunks (large entries)}."""
    records = []
    with open(path, "wb") as out:
        for name, data in entries.items():
            offset = out.tell()
            chunks = [data] if isinstance(data, (bytes, bytearray)) else data
            for piece in deflate_chunks(chunks):
                out.write(piece)
            records.append((name, offset))
        records.sort(key=lambda r: sort_key(r[0]))
        directory = bytearray(struct.pack("<I", 0))
        directory += struct.pack("<i", len(records))
        for name, offset in records:
            directory += struct.pack("<I", len(name)) + name
            directory += struct.pack("<I", 0)  # no title
            directory += struct.pack("<i", offset)
        dir_offset = out.tell()
        for piece in deflate_chunks([bytes(directory)]):
            out.write(piece)
        out.write(struct.pack("<ii", dir_offset, 100) + b"QVF")


def toc(levels, topics):
    """A "|TOC" entry: one record per (level, topic), caption "n<index>"."""
    out = bytearray(struct.pack("<I", len(levels)))
    for i, (level, topic) in enumerate(zip(levels, topics)):
        caption = b"n%d" % i
        out += struct.pack("<II", level, 0)
        out += struct.pack("<I", len(caption)) + caption
        out += struct.pack("<I", len(topic)) + topic
    return bytes(out)


# ---------------------------------------------------------------------------------------
# Window templates, compiled by qvpack from their text form.

BASE_TEMPLATE = """object FrmMain: TFrmMain
  Width = 640
  Height = 480
  Caption = 'hostile'
%(extra)s  object Pane: TQVPagecontrol
    Left = 0
    Top = 40
    Width = 200
    Height = 400
    TabIndex = 0
  end
  object VIEW: TFrameViewer
    Left = 200
    Top = 40
    Width = 400
    Height = 400
  end
end
"""


class Runner:
    def __init__(self, args):
        self.bin = os.path.abspath(args.bin)
        self.timeout = args.timeout
        self.memory_kb = args.memory_mb * 1024
        self.work = args.keep or tempfile.mkdtemp(prefix="qv-hostile-")
        os.makedirs(self.work, exist_ok=True)
        self.keep = bool(args.keep)
        self.templates = {}

    def qvpack(self):
        return os.path.join(self.bin, "qvpack")

    def qvview(self):
        return os.path.join(self.bin, "qvview")

    def path(self, name):
        return os.path.join(self.work, name)

    def template(self, extra=""):
        if extra not in self.templates:
            src = self.path("mainform-%d.txt" % len(self.templates))
            with open(src, "w") as f:
                f.write(BASE_TEMPLATE % {"extra": extra})
            out = src[:-4] + ".bin"
            subprocess.run([self.qvpack(), "template", "compile", src, "-o", out], check=True)
            with open(out, "rb") as f:
                self.templates[extra] = f.read()
        return self.templates[extra]

    def book(self, name, config, entries, template_extra=""):
        path = self.path(name + ".qvb")
        all_entries = {
            b"|CONFIG": config.encode() if isinstance(config, str) else config,
            b"|MAINFORM": self.template(template_extra),
            b"index.htm": b"<title>Start</title><p>Start page",
        }
        all_entries.update(entries)
        write_book(path, all_entries)
        return path

    def measure(self, argv, stdin_text=None, after_start=None, file_limit_kb=None):
        """Runs argv under timeout and ulimit; returns (seconds, peak MB, status, stdout)."""
        limits = "ulimit -v %d" % self.memory_kb
        if file_limit_kb:
            limits += "; ulimit -f %d" % file_limit_kb
        timing = self.path("time.txt")
        shell = '%s; exec /usr/bin/time -v -o "%s" timeout -s KILL %d "$@"' % (
            limits, timing, self.timeout)
        start = time.monotonic()
        proc = subprocess.Popen(["bash", "-c", shell, "hostile"] + argv, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        if after_start:
            after_start(proc)
        out, err = proc.communicate()
        seconds = time.monotonic() - start
        peak_mb = 0.0
        status = proc.returncode
        try:
            with open(timing) as f:
                text = f.read()
            m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
            if m:
                peak_mb = int(m.group(1)) / 1024.0
            m = re.search(r"Exit status: (\d+)", text)
            if m:
                status = int(m.group(1))
            if "Command terminated by signal" in text:
                status = "signal " + text.split("Command terminated by signal", 1)[1].split()[0]
        except OSError:
            pass
        if status == 137 or status == "signal 9":
            # The limit killed it; what it held by then is not on record.
            status = "killed (timeout %ds)" % self.timeout
            peak_mb = float("nan")
        return seconds, peak_mb, status, out, err

    def view(self, book, after_start=None):
        shot = book + ".png"
        return self.measure([self.qvview(), "--screenshot=" + shot, book],
                            after_start=after_start)


# ---------------------------------------------------------------------------------------
# The cases. Each returns (seconds, peak MB, status, note).


def deep_tree(r, depth, name):
    levels = list(range(depth))
    topics = [b""] * (depth - 1) + [b"deep.htm"]
    book = r.book(name, "TITLE=deep\r\nCONTENTS=deep.htm\r\n",
                  {b"|TOC": toc(levels, topics), b"deep.htm": b"<p>The deepest topic"})
    s, mb, status, _, err = r.view(book)
    return s, mb, status, last_line(err)


def case_deep_30000(r):
    return deep_tree(r, 30000, "deep-30000")


def case_close_1000(r):
    return deep_tree(r, 1000, "deep-1000")


def case_close_3000(r):
    return deep_tree(r, 3000, "deep-3000")


def case_flat_100000(r):
    count = 100000
    book = r.book("flat-100000", "TITLE=flat\r\nCONTENTS=index.htm\r\n",
                  {b"|TOC": toc([0] * count, [b"index.htm"] * count)})
    s, mb, status, _, err = r.view(book)
    return s, mb, status, last_line(err)


def case_extract_20000(r):
    depth = 20000
    book = r.book("extract-20000", "TITLE=deep\r\n",
                  {b"|TOC": toc(list(range(depth)), [b"index.htm"] * depth)})
    target = r.path("extract-20000.d")
    shutil.rmtree(target, ignore_errors=True)
    # A 2 GB cap on written files keeps a runaway toc.txt from filling the disk.
    s, mb, status, _, err = r.measure([r.qvpack(), "extract", book, target],
                                      file_limit_kb=2 * 1024 * 1024)
    toc_txt = os.path.join(target, "toc.txt")
    size = os.path.getsize(toc_txt) if os.path.exists(toc_txt) else 0
    shutil.rmtree(target, ignore_errors=True)
    return s, mb, status, "toc.txt %.1f MB" % (size / 1e6)


def case_blank_topic(r):
    total = 500 * 1024 * 1024
    chunk = b" " * (4 * 1024 * 1024)

    def blanks():
        yield b"<p>"
        for _ in range(total // len(chunk)):
            yield chunk
        yield b"end"

    book = r.book("blank-topic", "TITLE=blank\r\nCONTENTS=big.htm\r\n", {b"big.htm": blanks()})
    s, mb, status, _, err = r.view(book)
    return s, mb, status, "book %.0f KB" % (os.path.getsize(book) / 1024)


def window_case(r, width, height, name):
    book = r.book(name, "TITLE=wide\r\nCONTENTS=index.htm\r\nWIDTH=%d\r\nHEIGHT=%d\r\n" %
                  (width, height), {})
    s, mb, status, _, err = r.view(book)
    size = ""
    try:
        out = subprocess.run(["identify", "-format", "%wx%h", book + ".png"],
                             capture_output=True, text=True, timeout=30)
        size = "screenshot " + out.stdout.strip()
    except (OSError, subprocess.TimeoutExpired):
        pass
    return s, mb, status, size or last_line(err)


def case_window_32000(r):
    return window_case(r, 32000, 42667, "window-32000")


def case_window_max(r):
    return window_case(r, 2147483647, 2147483647, "window-max")


def password_case(r, params, name):
    # A well-formed hash string whose cost settings are the book's to choose.
    salt = "c2FsdHNhbHRzYWx0c2FsdA"
    digest = "A" * 43
    line = "PASSWORDHASH=$argon2id$v=19$%s$%s$%s" % (params, salt, digest)
    book = r.book(name, "TITLE=locked\r\nCONTENTS=index.htm\r\n" + line + "\r\n", {})
    if shutil.which("xdotool") is None:
        return 0, 0, "skipped", "xdotool not installed"

    def type_password(proc):
        # The prompt appears once start-up reaches it; type into whatever has the focus.
        # A viewer that refuses the book's settings shows its error box instead: that is
        # answered with Return, so the run ends with the viewer's own exit status.
        other_seen = 0
        for _ in range(50):
            time.sleep(0.2)
            if proc.poll() is not None:
                return
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "ENTERPASSWORD"], capture_output=True, text=True)
            if found.stdout.strip():
                break
            shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                                   capture_output=True, text=True)
            other_seen = other_seen + 1 if shown.stdout.strip() else 0
            if other_seen >= 10:
                window = shown.stdout.split()[-1]
                subprocess.run(["xdotool", "windowfocus", window])
                subprocess.run(["xdotool", "key", "Return"])
                return
        else:
            return
        time.sleep(0.5)
        # No window manager under Xvfb: give the prompt the keyboard focus directly.
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", window])
        subprocess.run(["xdotool", "type", "--delay", "20", "secret"])
        subprocess.run(["xdotool", "key", "Return"])

    # Without --screenshot: that mode answers every dialog itself. The password never
    # matches, so a viewer that could compute the hash ends with status 1 after it.
    s, mb, status, _, err = r.measure([r.qvview(), book], after_start=type_password)
    return s, mb, status, last_line(err)


def case_password_time(r):
    return password_case(r, "m=65536,t=4294967295,p=1", "password-t")


def case_password_memory(r):
    return password_case(r, "m=2097152,t=1,p=1", "password-m")


def case_template_buttons(r):
    buttons = "".join(
        "  object B%d: TButton\n    Left = %d\n    Top = 8\n    Caption = 'b'\n  end\n" %
        (i, i % 600) for i in range(9990))
    book = r.book("template-buttons", "TITLE=buttons\r\nCONTENTS=index.htm\r\n", {},
                  template_extra=buttons)
    s, mb, status, _, err = r.view(book)
    return s, mb, status, last_line(err)


def case_font_height(r):
    book = r.book("font-height", "TITLE=font\r\nCONTENTS=index.htm\r\n", {},
                  template_extra="  object L: TLabel\n    Caption = 'x'\n"
                                 "    Font.Height = -2147483648\n  end\n")
    s, mb, status, _, err = r.view(book)
    return s, mb, status, last_line(err)


def case_list_names(r):
    names = [b"a\x1b[2Jcleared.htm", b"b.htm\n/etc/passwd\t0\t0", b"c\x07bell.htm"]
    book = r.book("list-names", "TITLE=names\r\n", {n: b"<p>x" for n in names})
    s, mb, status, out, err = r.measure([r.qvpack(), "list", book])
    raw = sum(out.count(bytes([c])) for c in range(32) if c not in (9, 10))
    lines = out.count(b"\n")
    # The book holds the three names plus its configuration, window and first topic.
    return s, mb, status, "%d control bytes, %d lines for %d entries" % (raw, lines, len(names) + 3)


def case_extract_conflict(r):
    book = r.book("extract-conflict", "TITLE=conflict\r\n",
                  {b"a": b"file a", b"a/b": b"file a/b", b"z.htm": b"<p>last"})
    target = r.path("extract-conflict.d")
    shutil.rmtree(target, ignore_errors=True)
    s, mb, status, out, err = r.measure([r.qvpack(), "extract", book, target])
    written = sorted(os.listdir(target)) if os.path.isdir(target) else []
    shutil.rmtree(target, ignore_errors=True)
    return s, mb, status, "written: " + " ".join(written)


def gif_of_frames(count):
    """A 1x1 GIF of `count` frames, each a single pixel (clear, 0, end in 3-bit codes)."""
    head = b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff"
    frame = b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00"
    return [head] + [frame * 10000] * (count // 10000) + [b"\x3b"]


def case_gif_frames(r):
    book = r.book("gif-frames", "TITLE=gif\r\nCONTENTS=gif.htm\r\n",
                  {b"gif.htm": b'<p><img src="many.gif">', b"many.gif": gif_of_frames(1000000)})
    s, mb, status, _, err = r.view(book)
    return s, mb, status, "book %.0f KB" % (os.path.getsize(book) / 1024)


def png_of_size(width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    row = b"\x00" + b"\x80" * (width * 3)
    raw = zlib.compress(row * height, 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def case_png_twelve(r):
    png = png_of_size(4999, 4999)
    entries = {b"png.htm": b"".join(b'<img src="p%d.png">' % i for i in range(12))}
    for i in range(12):
        entries[b"p%d.png" % i] = png
    book = r.book("png-twelve", "TITLE=png\r\nCONTENTS=png.htm\r\n", entries)
    s, mb, status, _, err = r.view(book)
    return s, mb, status, "book %.0f KB" % (os.path.getsize(book) / 1024)


def case_css_100k(r):
    rules = b"".join(b"p.c%d{color:#%06x;margin-left:%dpx}\n" % (i, i, i % 50)
                     for i in range(100000))
    body = b"".join(b'<p class="c%d">para %d</p>' % (i * 33, i) for i in range(3000))
    book = r.book("css-100k", "TITLE=css\r\nCONTENTS=css.htm\r\n",
                  {b"css.htm": b"<style>" + rules + b"</style>" + body})
    s, mb, status, _, err = r.view(book)
    return s, mb, status, last_line(err)


CASES = [
    ("deep-30000", "contents tree 30,000 levels, default topic deepest", case_deep_30000),
    ("close-1000", "contents tree 1,000 levels (start and close)", case_close_1000),
    ("close-3000", "contents tree 3,000 levels (start and close)", case_close_3000),
    ("flat-100000", "100,000 top-level contents nodes", case_flat_100000),
    ("extract-20000", "qvpack extract, tree 20,000 levels", case_extract_20000),
    ("blank-topic", "topic of 500 MB of blanks", case_blank_topic),
    ("window-32000", "WIDTH=32000 HEIGHT=42667", case_window_32000),
    ("window-max", "WIDTH=HEIGHT=2147483647", case_window_max),
    ("password-t", "password hash t=4294967295", case_password_time),
    ("password-m", "password hash m=2 GiB", case_password_memory),
    ("template-buttons", "template of 9,990 buttons", case_template_buttons),
    ("font-height", "template Font.Height = -2147483648", case_font_height),
    ("list-names", "qvpack list, names with control characters", case_list_names),
    ("extract-conflict", "qvpack extract, entries a and a/b", case_extract_conflict),
    ("gif-frames", "GIF of 1,000,000 1x1 frames", case_gif_frames),
    ("png-twelve", "twelve 4999 x 4999 PNGs on one page", case_png_twelve),
    ("css-100k", "100,000 style rules on 3,000 elements", case_css_100k),
]


def last_line(err):
    lines = [l for l in err.decode(errors="replace").splitlines() if l.strip()]
    return lines[-1][:70] if lines else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default="build/release/bin")
    parser.add_argument("--only", default="")
    parser.add_argument("--timeout", type=int, default=60)
    parser.add_argument("--memory-mb", type=int, default=3072)
    parser.add_argument("--keep", default="")
    args = parser.parse_args()
    r = Runner(args)
    wanted = set(filter(None, args.only.split(",")))
    print("%-17s %9s %9s  %-22s %s" % ("case", "seconds", "peak MB", "exit", "note"))
    try:
        for name, what, run in CASES:
            if wanted and name not in wanted:
                continue
            try:
                s, mb, status, note = run(r)
            except Exception as e:  # a case that cannot be built is reported, not fatal
                s, mb, status, note = 0, 0, "error", str(e)[:70]
            print("%-17s %9.2f %9.0f  %-22s %s" % (name, s, mb, status, note), flush=True)
            for f in os.listdir(r.work):
                if f.endswith(".qvb") and not r.keep:
                    os.remove(os.path.join(r.work, f))
    finally:
        if not r.keep:
            shutil.rmtree(r.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
