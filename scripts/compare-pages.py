#!/usr/bin/env python3
"""Reads real pages the way a person does and compares qv with a browser.

Each page of a folder is drawn twice at the same width: by `qvpack render` (the viewer's own
engine and painting) and by headless Chromium. Tesseract reads the words off both pictures and
the two word sequences are compared (difflib ratio over lower-cased words without punctuation:
1.0 reads the same, 0.0 shares nothing). Beside it stands the same ratio over the words
regardless of their order ("any order"): Tesseract reads the blocks of a page in an order
that small shifts of a picture can change, so a page of two columns may score low on the
sequence while every word is there; a wide gap between the two figures points at reading
order (of the OCR or of the page), a low "any order" at words that are missing or wrong. The output folder gets, per page, both pictures, a
side-by-side picture (qv left, Chromium right) and the OCR text, and for the whole set
`summary.txt` (median, tenth percentile, worst pages) and `scores.tsv`.

The browser is the yardstick, not the truth: a low score says where to look, the side-by-side
picture says what is wrong. Not part of the test command (it takes minutes and needs a
browser); run it by hand or after a change to layout or style:

    python3 scripts/compare-pages.py tests/realpages -o /tmp/pages

Missing tools (chromium, tesseract-ocr, tesseract-ocr-eng, imagemagick) are installed from
Debian's packages the first time, as root or through sudo.
"""

import argparse
import collections
import concurrent.futures
import difflib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
NEEDED = {
    "chromium": "chromium",
    "tesseract": "tesseract-ocr",
    "/usr/share/tesseract-ocr/5/tessdata/eng.traineddata": "tesseract-ocr-eng",
    "/usr/bin/convert": "imagemagick",
}
HEIGHT_MARK = "QVCOMPAREHEIGHT:"


def install_missing():
    missing = []
    for tool, package in NEEDED.items():
        present = Path(tool).exists() if tool.startswith("/") else shutil.which(tool)
        if not present:
            missing.append(package)
    if not missing:
        return
    print("installing: " + " ".join(missing), file=sys.stderr)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing,
                   check=True, env=env, stdout=subprocess.DEVNULL)


def find_qvpack(given):
    candidates = [given] if given else [ROOT / "build/release/bin/qvpack",
                                        ROOT / "build/check/bin/qvpack"]
    for c in candidates:
        if c and Path(c).is_file() and os.access(c, os.X_OK):
            return str(Path(c).resolve())
    sys.exit("compare-pages: no qvpack found; build it (bash scripts/build.sh release) "
             "or name it with --qvpack")


def chromium_command(profile, width, height):
    # A fresh profile per page and no background services keep the runs independent; the
    # sandbox needs user namespaces that containers often lack.
    return ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
            "--no-first-run", "--disable-extensions", "--disable-background-networking",
            "--disable-sync", "--disable-component-update", "--mute-audio",
            "--password-store=basic", "--use-mock-keychain",
            "--disable-features=MediaRouter,OptimizationHints,Translate",
            f"--user-data-dir={profile}", f"--window-size={width},{height}"]


def chromium_height(page, width, profile, timeout):
    """The page's full height in Chromium: a copy beside the page (so its relative links
    still resolve) reports its scroll height in its title, read from the dumped DOM."""
    probe = page.with_name(f".qvcompare-{os.getpid()}-{page.name}")
    try:
        text = page.read_bytes()
        script = (b"<script>document.title='" + HEIGHT_MARK.encode() +
                  b"'+Math.max(document.documentElement.scrollHeight,"
                  b"document.body?document.body.scrollHeight:0);</script>")
        probe.write_bytes(text + b"\n" + script)
        out = subprocess.run(chromium_command(profile, width, 600) +
                             ["--dump-dom", probe.as_uri()], capture_output=True,
                             timeout=timeout, env=dict(os.environ,
                                                       DBUS_SESSION_BUS_ADDRESS="disabled:"))
        found = re.search(HEIGHT_MARK.encode() + rb"(\d+)", out.stdout)
        return int(found.group(1)) if found else 600
    finally:
        probe.unlink(missing_ok=True)


def ocr_words(picture, timeout):
    # One thread per OCR run: the pages already run side by side on a shared machine.
    out = subprocess.run(["tesseract", str(picture), "stdout", "--psm", "3"],
                         capture_output=True, timeout=timeout,
                         env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    text = out.stdout.decode("utf-8", "replace")
    picture.with_suffix(".txt").write_text(text)
    return normalised_words(text)


def normalised_words(text):
    words = []
    for raw in text.split():
        w = re.sub(r"[^\w]", "", raw.lower())
        if w:
            words.append(w)
    return words


def similarity(a, b):
    if not a and not b:
        return 1.0
    return difflib.SequenceMatcher(None, a, b, autojunk=False).ratio()


def words_above_cut(qv_words, cr_words, both_cut):
    blocks = [b for b in difflib.SequenceMatcher(None, qv_words, cr_words,
                                                 autojunk=False).get_matching_blocks() if b.size]
    if not blocks:
        return qv_words, cr_words
    last = blocks[-1]
    qv_tail = len(qv_words) - (last.a + last.size)
    cr_tail = len(cr_words) - (last.b + last.size)
    # A whole qv page keeps as many words after the last match as the browser has there, so
    # a page that differs at its end still shows it.
    keep = min(qv_tail, cr_tail)
    qv_words = qv_words[:last.a + last.size + keep]
    if both_cut:
        cr_words = cr_words[:last.b + last.size + keep]
    return qv_words, cr_words


def any_order_similarity(a, b):
    if not a and not b:
        return 1.0
    shared = sum((collections.Counter(a) & collections.Counter(b)).values())
    return 2.0 * shared / (len(a) + len(b))


def compare_page(page, folder, args, qvpack):
    name = str(page.relative_to(folder))
    stem = re.sub(r"[^\w.-]", "_", name)
    out = Path(args.output)
    qv_png = out / f"{stem}.qv.png"
    cr_png = out / f"{stem}.chromium.png"
    side_png = out / f"{stem}.side.png"
    result = {"page": name, "score": 0.0, "any_order": 0.0, "qv_height": 0, "cr_height": 0,
              "note": ""}
    started = time.monotonic()
    try:
        render = subprocess.run([qvpack, "render", str(page), "--width", str(args.width),
                                 "--height", str(args.max_height), "-o", str(qv_png)],
                                capture_output=True, timeout=args.timeout)
        if render.returncode != 0 or not qv_png.exists():
            result["note"] = "qvpack render failed: " + render.stderr.decode(errors="replace")[-200:]
        # Only a qv picture cut at the limit makes the browser's picture cut there too: a
        # shorter qv page shows all its words and is compared with all of the browser's.
        qv_cut = qv_png.exists() and picture_height(qv_png) >= args.max_height
        # The browser's side does not change between runs of qv: a previous run's picture
        # and text are taken as they are (--chromium-from), which halves the time.
        earlier = Path(args.chromium_from) if args.chromium_from else None
        if earlier and (earlier / cr_png.name).exists() and \
                (earlier / cr_png.with_suffix(".txt").name).exists():
            if earlier.resolve() != out.resolve():
                shutil.copyfile(earlier / cr_png.name, cr_png)
                shutil.copyfile(earlier / cr_png.with_suffix(".txt").name,
                                cr_png.with_suffix(".txt"))
            cr_words = normalised_words(cr_png.with_suffix(".txt").read_text())
            if qv_cut and picture_height(cr_png) > args.max_height:
                # Taken at a larger height than qv's picture now has: compare the same
                # stretch of the page, not the words below qv's cut.
                crop_height(cr_png, args.max_height, args.timeout)
                cr_words = ocr_words(cr_png, args.timeout)
        else:
            with tempfile.TemporaryDirectory(prefix="qvcompare-") as profile:
                height = chromium_height(page, args.width, profile, args.timeout)
                height = max(1, min(height, args.max_height))
                subprocess.run(chromium_command(profile, args.width, height) +
                               [f"--screenshot={cr_png}", page.as_uri()], capture_output=True,
                               timeout=args.timeout,
                               env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:"))
            if not cr_png.exists():
                result["note"] += " chromium made no picture"
                return result
            if qv_cut and picture_height(cr_png) > args.max_height:
                crop_height(cr_png, args.max_height, args.timeout)
            cr_words = ocr_words(cr_png, args.timeout)
        result["cr_height"] = picture_height(cr_png)
        qv_words = ocr_words(qv_png, args.timeout) if qv_png.exists() else []
        if result["cr_height"] >= args.max_height:
            # The browser's page went on below its picture. Where qv's whole page fits (qv
            # sets it tighter), qv's words past the last stretch both read alike lie below
            # the browser's cut and are left out as the browser's are; where both were cut,
            # each side keeps only as much past that stretch as the other has.
            qv_words, cr_words = words_above_cut(qv_words, cr_words, both_cut=qv_cut)
        result["score"] = similarity(qv_words, cr_words)
        result["any_order"] = any_order_similarity(qv_words, cr_words)
        result["words"] = f"{len(qv_words)}/{len(cr_words)}"
        if qv_png.exists():
            result["qv_height"] = picture_height(qv_png)
            if not qv_words and cr_words:
                result["note"] += " blank in qv"
            subprocess.run(["/usr/bin/convert", str(qv_png), "-bordercolor", "gray",
                            "-border", "3x0", str(cr_png), "-background", "white", "+append",
                            str(side_png)],
                           capture_output=True, timeout=args.timeout)
    except subprocess.TimeoutExpired as e:
        result["note"] += f" timed out: {' '.join(map(str, e.cmd[:2]))}"
    result["seconds"] = round(time.monotonic() - started, 1)
    return result


def crop_height(png, height, timeout):
    subprocess.run(["/usr/bin/convert", str(png), "-crop", f"x{height}+0+0", "+repage",
                    str(png)], capture_output=True, timeout=timeout)


def picture_height(png):
    size = subprocess.run(["/usr/bin/identify", "-format", "%h", str(png)], capture_output=True,
                          text=True)
    return int(size.stdout or 0)


def percentile(sorted_values, fraction):
    if not sorted_values:
        return 0.0
    index = max(0, min(len(sorted_values) - 1, int(round(fraction * (len(sorted_values) - 1)))))
    return sorted_values[index]


def write_summary(results, out, worst_count):
    scores = sorted(r["score"] for r in results)
    by_score = sorted(results, key=lambda r: r["score"])
    lines = [f"pages: {len(results)}",
             f"median: {statistics.median(scores):.3f}" if scores else "median: -",
             f"p10: {percentile(scores, 0.10):.3f}",
             f"below 0.85: {sum(1 for s in scores if s < 0.85)}",
             f"blank in qv: {sum(1 for r in results if 'blank' in r['note'])}",
             "any order: median " +
             (f"{statistics.median(r['any_order'] for r in results):.3f}" if results else "-") +
             f", below 0.85: {sum(1 for r in results if r['any_order'] < 0.85)}",
             "", f"worst {worst_count}:"]
    for r in by_score[:worst_count]:
        lines.append(f"  {r['score']:.3f}  {r['page']}  (any order {r['any_order']:.3f}, "
                     f"qv {r['qv_height']} px, chromium "
                     f"{r['cr_height']} px){'  ' + r['note'].strip() if r['note'] else ''}")
    (out / "summary.txt").write_text("\n".join(lines) + "\n")
    with open(out / "scores.tsv", "w") as f:
        f.write("score\tany_order\tpage\tqv_height\tchromium_height\twords_qv/chromium\t"
                "seconds\tnote\n")
        for r in by_score:
            f.write(f"{r['score']:.3f}\t{r['any_order']:.3f}\t{r['page']}\t{r['qv_height']}\t"
                    f"{r['cr_height']}\t"
                    f"{r.get('words', '')}\t{r.get('seconds', '')}\t{r['note'].strip()}\n")
    return "\n".join(lines)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                epilog="Output: PAGE.qv.png, PAGE.chromium.png, PAGE.side.png "
                                       "(qv left), PAGE.*.txt (OCR), summary.txt, scores.tsv.")
    p.add_argument("folder", help="folder of pages (every .html/.htm below it, except "
                                  "files named in a SKIP file in the folder)")
    p.add_argument("-o", "--output", default="compare-out", help="output folder")
    p.add_argument("--width", type=int, default=800, help="page width in pixels (800)")
    p.add_argument("--max-height", type=int, default=5000,
                   help="both pictures stop at this height (5000), so long pages cost bounded "
                        "OCR time and both sides show the same part")
    p.add_argument("--chromium-from", metavar="DIR",
                   help="reuse the Chromium pictures and text of an earlier run's output "
                        "folder (same pages, width and height) instead of running Chromium")
    p.add_argument("--jobs", type=int, default=2, choices=[1, 2],
                   help="pages at once (at most 2: the machine is shared)")
    p.add_argument("--worst", type=int, default=5, help="worst pages listed (5)")
    p.add_argument("--qvpack", help="qvpack to run (default: build/release/bin/qvpack)")
    p.add_argument("--only", help="only pages whose path contains this text")
    p.add_argument("--timeout", type=int, default=600, help="seconds per tool run (600)")
    args = p.parse_args()

    install_missing()
    qvpack = find_qvpack(args.qvpack)
    folder = Path(args.folder).resolve()
    skip = set()
    if (folder / "SKIP").is_file():
        skip = {l.strip() for l in (folder / "SKIP").read_text().splitlines() if l.strip()}
    # Folders may be links (a set put together from several places).
    found = [Path(d) / f for d, _, files in os.walk(folder, followlinks=True) for f in files]
    pages = sorted(q for q in found if q.suffix.lower() in (".html", ".htm")
                   and not q.name.startswith(".") and str(q.relative_to(folder)) not in skip)
    if args.only:
        pages = [q for q in pages if args.only in str(q)]
    if not pages:
        sys.exit(f"compare-pages: no pages under {folder}")
    out = Path(args.output)
    out.mkdir(parents=True, exist_ok=True)
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(compare_page, q, folder, args, qvpack) for q in pages]
        for done in concurrent.futures.as_completed(futures):
            r = done.result()
            results.append(r)
            print(f"[{len(results)}/{len(pages)}] {r['score']:.3f} {r['page']} {r['note']}",
                  flush=True)
    print(write_summary(results, out, args.worst))
    print(f"pictures and text in {out}/")


if __name__ == "__main__":
    main()
