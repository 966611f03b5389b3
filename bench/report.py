"""Prints the medians of Google Benchmark JSON files against the limits in targets.tsv:
an absolute median, or a ratio to a floor benchmark measured in the same run. Figures
dominated by the disk's sync are listed apart, without a limit."""
import json
import re
import sys

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def shown(ms):
    if ms < 1.0:
        return "%.1f µs" % (ms * 1000.0)
    return "%.2f ms" % ms if ms < 10 else "%.1f ms" % ms


def main():
    targets = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            pattern, limit, floor, what = line.split("\t")
            targets.append((re.compile(pattern), limit, None if floor == "-" else floor, what))

    medians = {}
    order = []
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("aggregate_name") != "median":
                continue
            # "BM_X/1000/repeats:9/real_time" reads as "BM_X/1000".
            name = re.sub(r"/(repeats:\d+|real_time)", "", b["run_name"])
            medians[name] = b["real_time"] * UNITS[b.get("time_unit", "ns")]
            order.append(name)

    def floor_of(pattern):
        return next((n for n in order if re.fullmatch(pattern, n)), None)

    rows, sync = [], []
    for name in order:
        ms = medians[name]
        target = next(((l, fl, w) for p, l, fl, w in targets if p.search(name)), None)
        if target is None:
            rows.append((name, shown(ms), "", "", "", ""))
            continue
        limit, floor, what = target
        if limit == "sync":
            sync.append((name, shown(ms), what))
            continue
        value, unit = limit.split()
        if unit == "x":
            floor_name = floor_of(floor)
            if floor_name is None:
                rows.append((name, shown(ms), "(floor %s not run)" % floor, "", "", what))
                continue
            ratio = ms / medians[floor_name]
            verdict = "ok" if ratio <= float(value) else "OVER"
            rows.append((name, shown(ms), "%s %s" % (floor_name, shown(medians[floor_name])), "%.2f" % ratio,
                         "≤ %s×: %s" % (value, verdict), what))
        else:
            verdict = "ok" if ms <= float(value) else "OVER"
            rows.append((name, shown(ms), "", "", "≤ %s ms: %s" % (value, verdict), what))

    print("| benchmark | median | floor (median) | ratio | limit | what |")
    print("|---|---:|---|---:|---|---|")
    for r in rows:
        print("| %s |" % " | ".join(r))
    if sync:
        print()
        print("With the disk's sync (varies up to 20× between runs; no limit):")
        print()
        print("| benchmark | median | what |")
        print("|---|---:|---|")
        for r in sync:
            print("| %s |" % " | ".join(r))
    return 0


sys.exit(main())
