#!/usr/bin/env python3
# What a player got wrong in a case, against its own reading of the clean pair:
# compare.py BASELINE_RUNS CASE_RUNS SHIFT_MS prints "shown" or a comma list
# of lost, time, colours, place.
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
effects = set()
used = set()
for start, end, box, colours in base:
    start, end = start + shift, min(end + shift, video_end)
    best, overlap = None, 0.0
    for i, (s, e, b, c) in enumerate(case):
        o = min(end, e) - max(start, s)
        if o > overlap:
            best, overlap = i, o
    if best is None:
        effects.add("lost")
        continue
    used.add(best)
    s, e, b, c = case[best]
    if abs(s - start) > 0.3 or abs(min(e, video_end) - end) > 0.3:
        effects.add("time")
    if b != box:
        effects.add("place")
    if c != colours:
        effects.add("colours")
if any(i not in used for i in range(len(case))):
    effects.add("time")
print(",".join(sorted(effects)) if effects else "shown")
