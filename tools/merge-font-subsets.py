#!/usr/bin/python3
# Joins the Latin and Latin Extended files of one font into a single TrueType
# file, so accented letters (Polish, Turkish, Czech, ...) come from the same
# face as the rest of the word. Reads lines "<out> <in> <in>..." on stdin;
# prints the lines that failed on stderr and exits 1 if any did.
import sys

from fontTools.merge import Merger

failed = 0
for line in sys.stdin:
    parts = line.split()
    if len(parts) < 2:
        continue
    out, inputs = parts[0], parts[1:]
    try:
        font = Merger().merge(inputs)
        font.flavor = None
        # Fixed timestamps keep the output byte-identical from run to run.
        font.recalcTimestamp = False
        font["head"].modified = font["head"].created
        font.save(out, reorderTables=True)
    except Exception as e:  # noqa: BLE001 - one bad font must not hide the others
        print(f"merge-font-subsets: {out}: {e}", file=sys.stderr)
        failed = 1
sys.exit(failed)
