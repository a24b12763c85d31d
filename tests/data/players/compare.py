#!/usr/bin/env python3
# What a player got wrong in a case, against its own reading of the clean pair:
# compare.py BASELINE_RUNS CASE_RUNS SHIFT_MS prints "shown" or a comma list
# of lost, time, colours, place; "nothing" when it showed nothing at all.
import sys


def read(path):
    runs = []
    for line in open(path):
        span, box, colours = (line.split() + [""])[:3]
        start, end = map(float, span.split("-"))
        runs.append((start, end, box, colours))
    return runs


base = read(sys.argv[1])
case = read(sys.argv[2])
shift = int(sys.argv[3]) / 1000.0
# The test video is 11 seconds long: its last frame starts at 10.75 s.
video_end = 10.5
if base and not case:
    print("nothing")
    sys.exit(0)
effects = set()
used = set()
matched = {}


def overlap(a, b):
    return min(a[1], b[1]) - max(a[0], b[0])


def expected(run):
    start, end, box, colours = run
    return (start + shift, min(end + shift, video_end), box, colours)


# First the runs that show the same box; then a run in another box at that
# time (the picture moved or broken) if no other subtitle claimed it.
for k, run in enumerate(map(expected, base)):
    best = max((i for i, c in enumerate(case) if c[2] == run[2] and overlap(c, run) > 0),
               key=lambda i: overlap(case[i], run), default=None)
    if best is not None:
        matched[k] = best
        used.add(best)
for k, run in enumerate(map(expected, base)):
    if k in matched:
        continue
    best = max((i for i, c in enumerate(case) if i not in used and overlap(c, run) > 0),
               key=lambda i: overlap(case[i], run), default=None)
    if best is None:
        effects.add("lost")
        continue
    matched[k] = best
    used.add(best)
for k, run in enumerate(map(expected, base)):
    if k not in matched:
        continue
    start, end, box, colours = run
    s, e, b, c = case[matched[k]]
    if abs(s - start) > 0.3 or abs(min(e, video_end) - end) > 0.3:
        effects.add("time")
    if b != box:
        effects.add("place")
    if c != colours:
        effects.add("colours")
if any(i not in used for i in range(len(case))):
    effects.add("time")
print(",".join(sorted(effects)) if effects else "shown")
