#!/usr/bin/env python3
"""Reads the benchmarks' JSON results (one file per program) and prints one
table: benchmark, case, ours, reference, ratio (ours / reference, above 1
slower), in the thread's processor time (manual timings are timed in it by
bench/zu_benchcompare.h, or in wall time for work run by several threads,
marked "w"; the others are Google Benchmark's CPU time); writes the same rows
as JSON.

A row's reference is, in this order: the ratio counter the benchmark computed
with its reference timed side by side in each iteration (the label "paired
<counter>" names it), or the reference benchmark named in PAIRS below, run
apart, with the same arguments when it has them, else its only case (or the
case named after a '@'). Rows of the second kind are marked: their two sides
were not measured together, and their ratio moves with the machine's load
between the two runs.

A row's target, where its benchmark sets one: a counter named
"target_<counter>_max" (the counter at most that) or "target_<counter>_min"
(at least that), checked against the row's own counter and shown beside the
ratio with whether it is met."""
import json
import re
import sys
from pathlib import Path

# The label that names the counter holding ours / reference, measured side by
# side; the suffix of the ratios timed in wall time (workloads run by several
# threads, which the thread's processor time would miss).
PAIRED = "paired "
WALL = ", wall time"

# References run as benchmarks of their own, program: [(our benchmark, its
# reference)]. A row of ours without the paired label takes its ratio from
# its reference's run, and is marked; a reference's own row is not shown.
PAIRS = {
    "mem": [("BM_zu_mem", "BM_glibc")],
}

TARGET = re.compile(r"^target_(.+)_(max|min)$")

UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def split(name):
    base, _, args = name.partition("/")
    return base, args


def ns(b):
    # Processor time: on a shared machine the wall time also counts the time
    # other processes held the processor. Manual timings (the workload timed
    # by the benchmark itself, in the thread's processor time, or in wall
    # time where it runs on several threads) are reported as the run's
    # "real" time.
    key = "real_time" if b["name"].endswith("/manual_time") else "cpu_time"
    return float(b[key]) * UNIT.get(b.get("time_unit", "ns"), 1.0)


def fmt(v):
    if v is None:
        return "-"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if v >= scale:
            return f"{v / scale:.3g} {unit}"
    return f"{v:.3g} ns"


def matchcase(refs, args, hint):
    if args in refs:
        return refs[args]
    if len(refs) == 1:
        return next(iter(refs.values()))
    if hint:
        # The named argument's value replaces ours in the same position.
        key, _, value = hint.partition(":")
        ours = args.split("/")
        for refargs, b in refs.items():
            parts = refargs.split("/")
            if len(parts) == len(ours) and any(p == f"{key}:{value}" for p in parts):
                rest = [p for p in parts if not p.startswith(key + ":")]
                mine = [p for p in ours if not p.split(":")[0] in ("method",)]
                if rest == mine[-len(rest):] if rest else True:
                    return b
    return None


def targets_of(b):
    """The row's targets: [(counter, "<=" or ">=", bound, met)]; met is None
    when the counter is missing."""
    out = []
    for key, bound in b.items():
        m = TARGET.match(key)
        if not m or not isinstance(bound, (int, float)):
            continue
        counter, kind = m.group(1), m.group(2)
        value = b.get(counter)
        met = None if not isinstance(value, (int, float)) else (value <= bound if kind == "max" else value >= bound)
        out.append((counter, "<=" if kind == "max" else ">=", float(bound), met))
    return out


def rows_of(program, data):
    runs = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    bybase = {}
    for b in runs:
        base, args = split(b["name"])
        bybase.setdefault(base, {})[args] = b
    pairs = PAIRS.get(program, [])
    refbases = {r.split("@")[0] for _, r in pairs}
    rows = []
    for b in runs:
        base, args = split(b["name"])
        if base in refbases:
            continue
        ours = ns(b)
        label = b.get("label", "")
        counter = label[len(PAIRED):].split(",")[0] if label.startswith(PAIRED) else None
        wall = label.endswith(WALL)
        ratio = float(b[counter]) if counter in b else None
        ref = ours / ratio if ratio else None
        paired = ratio is not None
        if ratio is None:
            for o, r in pairs:
                if o != base:
                    continue
                rbase, _, hint = r.partition("@")
                rb = matchcase(bybase.get(rbase, {}), args, hint)
                if rb is not None:
                    ref = ns(rb)
                    ratio = ours / ref if ref > 0 else None
        if "error_occurred" in b and b["error_occurred"]:
            ours, ref, ratio = None, None, None
        row = {"benchmark": program, "case": b["name"], "ours_ns": ours, "reference_ns": ref,
               "ratio": ratio, "paired": paired if ratio is not None else None,
               "wall": bool(ratio is not None and paired and wall), "error": b.get("error_message")}
        targets = targets_of(b)
        if targets:
            row["targets"] = [{"counter": c, "bound": f"{k} {v:g}", "value": b.get(c), "met": met}
                              for c, k, v, met in targets]
        rows.append(row)
    return rows


def main():
    folder = Path(sys.argv[1])
    out = Path(sys.argv[2])
    rows = []
    for f in sorted(folder.glob("bench_*.json")):
        program = f.stem[len("bench_"):]
        try:
            data = json.loads(f.read_text())
        except (OSError, ValueError) as e:
            rows.append({"benchmark": program, "case": "(no result)", "ours_ns": None, "reference_ns": None,
                         "ratio": None, "error": str(e)})
            continue
        rows.extend(rows_of(program, data))
    out.write_text(json.dumps({"context": "ratio = ours / reference; paired: both sides timed in each iteration",
                               "rows": rows}, indent=1))
    w = max([len(r["case"]) for r in rows] + [4])
    print(f"{'benchmark':<12} {'case':<{w}} {'ours':>10} {'reference':>10} {'ratio':>8}  target")
    apart = walls = 0
    for r in rows:
        ratio = "-" if r["ratio"] is None else f"{r['ratio']:.2f}" + ("" if r.get("paired") else " *")
        ratio += " w" if r.get("wall") else ""
        apart += r.get("paired") is False
        walls += bool(r.get("wall"))
        case = r["case"] + (f"  ({r['error']})" if r.get("error") else "")
        target = "; ".join(f"{t['counter']} {t['bound']}: " + ("-" if t["met"] is None else "met" if t["met"] else "MISSED")
                           for t in r.get("targets", []))
        print(f"{r['benchmark']:<12} {case:<{w}} {fmt(r['ours_ns']):>10} {fmt(r['reference_ns']):>10} {ratio:>8}  {target}")
    if walls:
        print(f"w {walls} row{'' if walls == 1 else 's'}: timed in wall time (the work runs on several threads)")
    if apart:
        print(f"* {apart} row{'' if apart == 1 else 's'}: the two sides were run apart, not measured together")
    print(f"(written to {out})")


if __name__ == "__main__":
    main()
