#!/usr/bin/env python3
# Runs the program on the prepared folder and timestamps each loading-frame mark as its
# line reaches the log (the log writes one flushed line at a time; the file is polled every
# half millisecond). Prints the case's median and worst gap between loading frames, and per
# run the loading frames drawn (those drawn while the state's work ran, and how long it ran).
#   frame-gaps.py CASE RUNS WORK_FOLDER KELDRY
import os
import statistics
import subprocess
import sys
import time

MARK = "ShowValue: LOADGAP FRAME"
END = "ShowValue: LOADGAP WORK ENDS"


def one_run(work, keldry):
    log = os.path.join(work, "docs", "Vexa.log")
    if os.path.exists(log):
        os.remove(log)
    program = subprocess.Popen([keldry, "-resource", "Base", "-windowed", "-nosound"], cwd=work,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    frames, ended, pending, handle, start, end = [], False, b"", None, None, None
    deadline = time.monotonic() + 300
    while True:
        running = program.poll() is None
        if handle is None and os.path.exists(log):
            handle = open(log, "rb")
        if handle is not None:
            pending += handle.read()
            now = time.monotonic()
            *lines, pending = pending.split(b"\n")
            for line in lines:
                text = line.decode("utf-8", "replace")
                if MARK in text:
                    frames.append(now)
                elif END in text:
                    end = now
        if not running:
            break
        if time.monotonic() > deadline:
            program.kill()
            sys.exit("the program did not end within 300 s")
        time.sleep(0.0005)
    if program.returncode != 0:
        sys.exit("the program failed with status %d" % program.returncode)
    if end is None or not frames:
        sys.exit("the loading state never ended its work")
    # Every loading frame of the load; the work began at the first (the loader waits for it).
    during = sum(1 for t in frames if t <= end)
    if os.environ.get("LOADGAP_VERBOSE"):
        print(" ".join("%.0f" % (1000.0 * (b - a)) for a, b in zip(frames, frames[1:])), "end at", during)
    return len(frames), during, 1000.0 * (end - frames[0]), [1000.0 * (b - a) for a, b in zip(frames, frames[1:])]


def main():
    case, runs, work, keldry = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    counts, gaps = [], []
    for _ in range(runs):
        count, during, work_ms, run_gaps = one_run(work, keldry)
        counts.append("%d(%d in %.0f ms of work)" % (count, during, work_ms))
        gaps += run_gaps
    if not gaps:
        sys.exit("no two loading frames while the state loaded")
    median, worst = statistics.median(gaps), max(gaps)
    print("%-9s %11.1f %11.1f %11.2f   %s" % (case, median, worst, worst / median, ", ".join(counts)), flush=True)


if __name__ == "__main__":
    main()
