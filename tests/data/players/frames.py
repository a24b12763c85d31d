#!/usr/bin/env python3
# Sums up raw rgb24 frames (720x576, FPS a second) read from standard input:
# the runs of frames that show one subtitle, each as
# "start-end box colours" (seconds, the box of lit pixels, its main colours).
import sys

W, H = 720, 576
fps = float(sys.argv[1])
frame_bytes = W * H * 3
data = sys.stdin.buffer


def summary(frame):
    xs0, ys0, xs1, ys1 = W, H, -1, -1
    colours = {}
    for y in range(0, H, 2):
        row = frame[y * W * 3:(y + 1) * W * 3]
        if max(row) < 40:
            continue
        for x in range(0, W, 2):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if max(r, g, b) < 40:
                continue
            xs0, ys0, xs1, ys1 = min(xs0, x), min(ys0, y), max(xs1, x), max(ys1, y)
            key = (r >> 6, g >> 6, b >> 6)
            colours[key] = colours.get(key, 0) + 1
    if xs1 < 0:
        return None
    total = sum(colours.values())
    main = sorted(k for k, n in colours.items() if n * 20 >= total)
    return ((xs0 // 8, ys0 // 8, xs1 // 8, ys1 // 8), tuple(main))


runs = []
index = 0
while True:
    frame = data.read(frame_bytes)
    if len(frame) < frame_bytes:
        break
    s = summary(frame)
    t = index / fps
    if s is None:
        pass
    elif runs and runs[-1][3] == index - 1 and runs[-1][2][0] == s[0]:
        runs[-1][3] = index
    else:
        runs.append([t, t, s, index])
    if runs and runs[-1][3] == index:
        runs[-1][1] = t + 1 / fps
    index += 1
for start, end, (box, colours), _ in runs:
    print("%.2f-%.2f %s %s" % (start, end, ",".join(map(str, box)),
                              "".join("%d%d%d" % c for c in colours)))
