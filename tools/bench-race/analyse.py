#!/usr/bin/env python3
"""Sums callgrind dumps of quorix-bench-race: instructions per frame (mean and worst) and the
share of them by object file, the game's own code being the benchmark executable.

    analyse.py LABEL [--today MEAN/MAX] [--target MAX] DUMP...

With --today (millions of instructions; either may be "-"), the figures are followed by their
ratio to those values; with --target (millions), the worst frame is judged against it."""
import os
import re
import sys


def read_dump(path):
    """Total Ir of a dump and its self cost per object file."""
    names = {}
    per_object = {}
    total = 0
    ob = "?"
    skip_next = False

    def name_of(kind, text):
        m = re.match(r"\((\d+)\)(?:\s+(.*))?", text)
        if not m:
            return text
        key = (kind, m.group(1))
        if m.group(2) is not None:
            names[key] = m.group(2)
        return names.get(key, text)

    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                ob = name_of("ob", line[3:])
            elif line.startswith("cob="):
                name_of("ob", line[4:])  # remember the name; the cost below is a call's
            elif line.startswith("calls="):
                skip_next = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                parts = line.split()
                if skip_next:
                    skip_next = False
                    continue
                if len(parts) >= 2:
                    per_object[ob] = per_object.get(ob, 0) + int(parts[1])
            elif line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
    return total, per_object


def group(obj):
    base = os.path.basename(obj)
    if "SDL_gfx" in base:
        return "SDL_gfx"
    if "SDL_mixer" in base:
        return "SDL_mixer"
    if base.startswith("libSDL"):
        return "SDL"
    if base.startswith("libm.") or base.startswith("libm-"):
        return "libm"
    if base.startswith("libc.") or base.startswith("libc-"):
        return "libc"
    if "quorix-bench-race" in base:
        return "game"
    return "other"


def parse_args(argv):
    label, rest = argv[1], argv[2:]
    today, target = (None, None), None
    while rest and rest[0].startswith("--"):
        if rest[0] == "--today":
            mean, _, worst = rest[1].partition("/")
            today = tuple(None if v in ("", "-") else float(v) * 1e6
                          for v in (mean, worst or mean))
        elif rest[0] == "--target":
            target = float(rest[1]) * 1e6
        rest = rest[2:]
    return label, today, target, rest


def ratio(value, before):
    return " (x%.2f of today)" % (value / before) if before else ""


def main():
    label, today, target, files = parse_args(sys.argv)
    frames = []
    groups = {}
    worst_game_share = (0.0, "")
    for path in files:
        total, per_object = read_dump(path)
        if total == 0:
            continue
        frames.append((total, path))
        g = {}
        for obj, cost in per_object.items():
            g[group(obj)] = g.get(group(obj), 0) + cost
        for k, v in g.items():
            groups[k] = groups.get(k, 0) + v
        worst_game_share = max(worst_game_share, (g.get("game", 0) / total, path))
    if not frames:
        print("%s: no frames measured" % label)
        return 1
    all_ir = sum(t for t, _ in frames)
    worst = max(frames)
    shares = ", ".join("%s %.1f %%" % (k, 100.0 * v / all_ir)
                       for k, v in sorted(groups.items(), key=lambda kv: -kv[1]))
    mean = all_ir / len(frames)
    verdict = ""
    if target:
        verdict = ", target %.1f M %s" % (target / 1e6, "met" if worst[0] <= target else "MISSED")
    print("%s: %d frames, %.3f M instructions per frame on average%s, worst %.3f M%s (%s)%s"
          % (label, len(frames), mean / 1e6, ratio(mean, today[0]), worst[0] / 1e6,
             ratio(worst[0], today[1]), os.path.basename(worst[1]), verdict))
    print("    by object: %s" % shares)
    print("    game code (outside SDL, SDL_gfx and the C libraries): %.1f %% on average, "
          "%.1f %% in its worst frame (%s)" % (100.0 * groups.get("game", 0) / all_ir,
                                               100.0 * worst_game_share[0],
                                               os.path.basename(worst_game_share[1])))
    outside = all_ir - groups.get("SDL", 0) - groups.get("SDL_gfx", 0)
    print("    outside SDL and SDL_gfx (game, libc, libm, other): %.1f %%"
          % (100.0 * outside / all_ir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
