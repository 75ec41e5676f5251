#!/usr/bin/env python3
"""Cuts a profile of the window's thread to its long stalls.

    stall-profile.py <marks> <perf script output> [minimum ms] [frames]

<marks> is the file the window check's probe writes when VELTO_PROBE_MARKS names it ("stall
<start> <end>" and "watch <time>", nanoseconds of CLOCK_MONOTONIC). The profile is the output of
`perf script -F time,ip,sym,dso --ns` of a `perf record -k CLOCK_MONOTONIC --call-graph dwarf`
of the program's window thread, so both use one clock. For every stall of at least [minimum ms]
(10) after the check's first watch, prints its length, the watch it fell in (odd: an empty frame,
even: the operation) and the stacks of its samples by their outermost [frames] (4) frames of the
program's own code, most frequent first; then the program's functions over all those stalls.
"""

import bisect
import collections
import re
import sys


def frames(line):
    symbol = line.strip().split(' ', 1)[1] if ' ' in line.strip() else '?'
    symbol = re.sub(r' \(/[^)]*\)$', '', symbol)
    symbol = re.sub(r'\(anonymous namespace\)', 'anon', symbol)
    # Templates and parameter lists make the names unreadable and add nothing here.
    while True:
        shorter = re.sub(r'<[^<>]*>', '', symbol)
        if shorter == symbol:
            break
        symbol = shorter
    return re.sub(r'\(.*\)', '()', symbol)[:100]


def samples(path):
    out, stack, at = [], None, None
    with open(path, errors='replace') as profile:
        for line in profile:
            if not line.strip():
                if stack is not None:
                    out.append((at, stack))
                stack = None
            elif line[0] not in ' \t':
                at = int(round(float(line.split(':')[0]) * 1e9))
                stack = []
            elif stack is not None:
                stack.append(frames(line))
    if stack is not None:
        out.append((at, stack))
    return out


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    minimum = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    depth = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    marks = [line.split() for line in open(sys.argv[1])]
    watches = sorted(int(m[1]) for m in marks if m[0] == 'watch')
    if not watches:
        sys.exit('no watch in the marks: was the check run with VELTO_PROBE_MARKS?')
    stalls = [(int(m[1]), int(m[2])) for m in marks
              if m[0] == 'stall' and int(m[1]) >= watches[0] and (int(m[2]) - int(m[1])) / 1e6 >= minimum]
    taken = samples(sys.argv[2])
    times = [at for at, _ in taken]
    overall = collections.Counter()
    inside = 0
    for start, end in stalls:
        stacks = [stack for _, stack in taken[bisect.bisect_left(times, start):bisect.bisect_right(times, end)]]
        inside += len(stacks)
        by = collections.Counter()
        for stack in stacks:
            own = [f for f in stack if 'velto::' in f]
            by[' < '.join(reversed(own[-depth:])) or '(outside the program\'s code)'] += 1
            overall.update(set(own))
        print(f'== {(end - start) / 1e6:.1f} ms in watch {bisect.bisect_right(watches, start)}, '
              f'{len(stacks)} samples')
        for stack, count in by.most_common(6):
            print(f'   {count:5d} {stack}')
    print(f'== the program\'s functions over {len(stalls)} stalls ({inside} samples)')
    for function, count in overall.most_common(40):
        print(f'{100 * count / max(inside, 1):5.1f}% {function}')


if __name__ == '__main__':
    main()
