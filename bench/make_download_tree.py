#!/usr/bin/env python3
# Makes 2,000 files, 2 GB in all, in the folder named: many small files and
# a few large ones, as a download folder holds (sizes from 1 KB to 64 MB,
# repeated until 2 GB). The same tree on every run (a fixed seed).
import os, random, sys
root = sys.argv[1]
random.seed(28)
total, count = 2 * 1000**3, 2000
# a long-tailed spread of sizes, scaled to the total
raw = [random.paretovariate(1.1) for _ in range(count)]
scale = total / sum(raw)
block = os.urandom(1 << 20)
for i, r in enumerate(raw):
    size = max(1, int(r * scale))
    folder = os.path.join(root, "d%02d" % (i % 40))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%04d.bin" % i), "wb") as f:
        left = size
        while left > 0:
            piece = block[: min(left, len(block))]
            f.write(piece)
            left -= len(piece)
