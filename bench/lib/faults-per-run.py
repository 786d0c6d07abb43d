#!/usr/bin/env python3
# Run-to-run steadiness of a frame scene: minor page faults (GNU time's %R), wall and CPU
# time of whole runs of Keldry, RUNS long runs per checkout, the checkouts taking turns, each
# long run next to a short one. A scene whose memory settles faults about as much in a long
# run as in the short one (start-up and loading); each run's frame time is (long - short) /
# (frames between), wall and CPU (all threads: it depends less on the machine's other load),
# and the spread is the slowest over the fastest.
#
#   bench/lib/faults-per-run.py SCENE RUNS FRAMES CHECKOUT...   (scenes as compare-builds.py)
#
# Each checkout must have built `Keldry demo MakeDemoData` in its build/. Headless.
import os
import resource
import runpy
import statistics
import subprocess
import sys
import tempfile
import time
import types

here = os.path.dirname(os.path.abspath(__file__))
# The scenes and the run helpers of compare-builds.py, loaded from its file (its name is no
# module name); its command line does not run.
compare = types.SimpleNamespace(**runpy.run_path(os.path.join(here, "compare-builds.py")))


# Wall seconds, CPU seconds and minor faults of one run of `frames` frames.
def run(root, work, env, scene, frames):
    with open(work + "/settings/%s/Settings.lua" % scene[1], "w") as f:
        f.write(scene[2] % frames)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    result = subprocess.run(
        [root + "/build/launcher/Keldry", "-resource", "Base", "-resource", root + "/" + scene[0],
         "-resource", work + "/settings", "-script", scene[1] + "/Startup.lua", "-windowed"],
        cwd=root + "/build/demo/Game", env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - start
    if result.returncode != 0:
        sys.exit("Keldry in %s failed with status %d" % (root, result.returncode))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, after.ru_minflt - before.ru_minflt


def main():
    if len(sys.argv) < 5 or sys.argv[1] not in compare.SCENES:
        sys.exit("usage: bench/lib/faults-per-run.py bunnymark|textmark|mesh RUNS FRAMES CHECKOUT...")
    scene = compare.SCENES[sys.argv[1]]
    runs, frames = int(sys.argv[2]), int(sys.argv[3])
    short = scene[3]
    roots = [os.path.abspath(r) for r in sys.argv[4:]]
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null",
                   KELDRY_TEST_FIXED_DELTA="0.0166666675", XDG_RUNTIME_DIR=work,
                   XDG_DOCUMENTS_DIR=work + "/docs")
        os.makedirs(work + "/docs")
        os.makedirs(work + "/settings/" + scene[1])
        subprocess.run([roots[-1] + "/build/demo/MakeDemoData", work + "/Base"], check=True,
                       stdout=subprocess.DEVNULL)
        rows = {root: [] for root in roots}
        for i in range(runs):
            for root in roots:
                w1, c1, f1 = run(root, work, env, scene, short)
                w2, c2, f2 = run(root, work, env, scene, frames)
                frame = (w2 - w1) / (frames - short) * 1000
                cpu = (c2 - c1) / (frames - short) * 1000
                rows[root].append((f1, f2, frame, cpu))
                print("%2d %s: %d frames %.2f s, %d faults | %d frames %d faults | frame %.3f ms, CPU %.3f ms"
                      % (i + 1, root, frames, w2, f2, short, f1, frame, cpu), flush=True)
        for root, r in rows.items():
            faults = [x[1] for x in r]
            print("%s: faults %d-%d (max/min %.2f; short runs %d-%d)" % (
                root, min(faults), max(faults), max(faults) / min(faults), min(x[0] for x in r), max(x[0] for x in r)))
            for name, column in (("frame", 2), ("CPU", 3)):
                ms = [x[column] for x in r]
                print("    %s %.3f-%.3f ms, median %.3f, spread %.2f"
                      % (name, min(ms), max(ms), statistics.median(ms), max(ms) / min(ms)))


if __name__ == "__main__":
    main()
