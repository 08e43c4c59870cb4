#!/usr/bin/env python3
"""Times three roads as whole processes, each run 5 times (minimum, median,
maximum of the wall time), and writes them as JSON beside the benchmarks'
results.

  start-up   the engine showcase (tools/enginedemo) from its launch until it
             says its first frame was presented (the console line
             "kestrune engine: frame 1:", echoed on its standard error, which
             it prints right after the first frame's flush); the process is
             then stopped. Its disc root is the build's sample data
             (<build>/data, as the showcase runs over it), its work and flash
             roots a scratch folder.
  disc       the game's disc authored from nothing: every disc tool run in
             the build's order with the build's options (the list the build
             generates for bench_databuild, bench/generated/zu_benchdisc.h)
             into an empty disc folder and an empty work folder.
  rebuild    the build's own rebuild of the disc with nothing changed:
             `cmake --build BUILD --target zu_disc`, which asks the build
             tool whether any authoring step, its programs or the data
             they read changed. Run once untimed first; each timed run must
             find no work to do (ninja's "no work to do"), else it fails.

Usage: benchprocess.py BUILD OUT.json [ROAD...] (BUILD: the release build's
folder; the roads named, else all three).
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RUNS = 5
FIRST_FRAME = b"kestrune engine: frame 1:"


def startup(build, scratch):
    program = build / "tools" / "enginedemo"
    disc = build / "data"
    work = scratch / "work"
    flash = scratch / "flash"
    for d in (work, flash):
        shutil.rmtree(d, ignore_errors=True)
        d.mkdir(parents=True)
    t0 = time.perf_counter()
    p = subprocess.Popen([str(program), f"--disc-root={disc}", f"--work-root={work}", f"--flash-root={flash}"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=scratch)
    seen = None
    try:
        for line in p.stderr:
            if line.startswith(FIRST_FRAME):
                seen = time.perf_counter() - t0
                break
    finally:
        if p.poll() is None:
            p.terminate()
        p.wait()
    if seen is None:
        raise RuntimeError("the engine showcase ended without presenting a frame")
    return seen


def discruns(build):
    header = (build / "bench" / "generated" / "zu_benchdisc.h").read_text()
    return re.findall(r'\{"([^"]*)", "([^"]*)", "([^"]*)"\},', header)


def disc(build, scratch, data):
    runs = discruns(build)
    if not runs:
        raise RuntimeError("no disc tools listed in bench/generated/zu_benchdisc.h")
    out, work = scratch / "disc", scratch / "discwork"
    for d in (out, work):
        shutil.rmtree(d, ignore_errors=True)
        d.mkdir(parents=True)
    t0 = time.perf_counter()
    for step, program, options in runs:
        r = subprocess.run([program, *options.split(), str(data), str(out), str(work)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if r.returncode != 0:
            raise RuntimeError(f"disc step {step} failed ({r.returncode}): {r.stderr.decode(errors='replace')[-400:]}")
    return time.perf_counter() - t0


def rebuild(build):
    t0 = time.perf_counter()
    r = subprocess.run(["cmake", "--build", str(build), "--target", "zu_disc"], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    seconds = time.perf_counter() - t0
    if r.returncode != 0:
        raise RuntimeError(f"the disc's rebuild failed ({r.returncode}): {r.stdout.decode(errors='replace')[-400:]}")
    if b"no work to do" not in r.stdout:
        raise RuntimeError(f"the disc's rebuild found work to do: {r.stdout.decode(errors='replace')[-400:]}")
    return seconds


def rebuildfirst(build):
    subprocess.run(["cmake", "--build", str(build), "--target", "zu_disc"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def main():
    build, out = Path(sys.argv[1]).resolve(), Path(sys.argv[2])
    data = Path(__file__).resolve().parent.parent / "data"
    rows = []
    status = 0
    with tempfile.TemporaryDirectory(prefix="zu_benchprocess_") as tmp:
        scratch = Path(tmp)
        roads = (("start-up", "main program to its first presented frame", lambda: startup(build, scratch), None),
                 ("disc", "the game's disc authored from nothing", lambda: disc(build, scratch, data), None),
                 ("rebuild", "the build's rebuild of the disc target with nothing changed", lambda: rebuild(build),
                  lambda: rebuildfirst(build)))
        wanted = set(sys.argv[3:])
        for name, what, road, first in roads:
            if wanted and name not in wanted:
                continue
            try:
                if first:
                    first()
                times = [road() for _ in range(RUNS)]
                rows.append({"road": name, "what": what, "runs": RUNS, "min_s": min(times),
                             "median_s": statistics.median(times), "max_s": max(times)})
            except (OSError, RuntimeError) as e:
                print(f"{name}: {e}", file=sys.stderr)
                rows.append({"road": name, "what": what, "error": str(e)})
                status = 1
    print(f"{'process':<10} {'min':>9} {'median':>9} {'max':>9}  what ({RUNS} runs, wall time)")
    for r in rows:
        if "error" in r:
            print(f"{r['road']:<10} failed: {r['error']}")
        else:
            print(f"{r['road']:<10} {r['min_s']:>8.3f}s {r['median_s']:>8.3f}s {r['max_s']:>8.3f}s  {r['what']}")
    out.write_text(json.dumps(rows, indent=1) + "\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
