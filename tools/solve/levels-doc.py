#!/usr/bin/env python3
"""Writes docs/levels.md and a picture of every shipped level under docs/levels/, from the level
files, their proof runs and the player models' runs kept under proofs/.
   tools/solve/levels-doc.py [BUILD_DIR]   (needs the build's quorix-levelshot and ImageMagick)"""
import os, re, subprocess, sys, tempfile

SRC = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SRC, "build"))

# Each map's idea, in one line.
IDEAS = {
    "mm/0": "A first flight: thrust down the lane, turn once at its end and the ship drops through "
            "the row of flags below the bend.",
    "mm/1": "A wide yard with round posts set along its walls: they bounce a stray ship back "
            "into the lane. One bend down to a row of flags.",
    "mm/2": "A line of coins down the lane and round the bend: the first map whose best line is "
            "a line of coins.",
    "mm/3": "A straight of speed pads, then a row of slow pads at the bend that does the braking: "
            "how far a boost carries.",
    "mm/4": "Mines along both walls of a wide straight: the first hazard that ends the run. Keep "
            "to the middle and fly through the flags.",
    "mm/5": "A long straight along a green kerb and one bend at its end: a light tank from the "
            "fuel menu thrusts harder, and the tank it offers gets there too.",
    "mm/6": "Slow pads at the bend: brake on them and the ship drifts round, not into the wall.",
    "mm/7": "Two ring stations joined by a bridge: circle each moon for its coins.",
    "mm/8": "A comet: a head of pads and coins down a straight, a tail that bends through a "
            "walled box; the coins trace the racing line.",
    "mm/9": "Open sky round a red giant, mine knots drifting like nebula clouds; coins ring the "
            "star and the fast line hugs it.",
    "mm/10": "Tests the countdown: the start lies inside a closed iron ring, facing its wall, and "
             "the only gap is behind the ship. Turn round while the countdown holds you (turning "
             "works then) and fly out at the go; coins ring the outside on the way to the flag.",
    "mm/11": "A field of stone crosses round a T-wall; the coins lead the fast line between them, "
             "and a long wall down the right shuts the short cut to the flag.",
    "mm/12": "Tests slow pads as ground: two arms of slow dust spiral in to the flag at the core. "
             "Follow the clear lane round or cut across the dust and pay for it in speed.",
    "mm/13": "A cave of blue rock: over the arched upper gallery or through the wide lower "
             "cavern past clusters of crystal, and one coin in a green grotto behind a narrow crack.",
    "mm/14": "A rift of ice walls folding back on itself round a mine in a blue box; a pad flings "
             "you into the deep end.",
    "mm/15": "Forge halls walled in red: furnaces of mines, a chimney lined with fire down the right "
             "and a pad to blast out of the last hall.",
    "mm/16": "Three zigzag bolts of mines cut the field; coins mark the calm gaps where each bolt "
             "breaks.",
    "mm/17": "A maze of rounded posts: the route is the puzzle.",
    "mm/18": "Gates of coloured bars, each with a narrow eye to thread.",
    "mm/19": "Tests aiming a boost: two walls of mines, each with one gate, in line with a star of "
             "speed pads. Line up before the pads and the boost carries you through both gates.",
    "mm/20": "Tests braking after a boost: three lanes, each with a blast of speed pads into a "
             "chamber walled with mines. No slow pad anywhere: brake in slow motion and turn back.",
    "mm/21": "Tests a route that crosses itself: one orbit in a figure eight round a red and a "
             "blue rock, through the crossing twice; most coins are on the far loop.",
    "mm/22": "Everything at once: a walled hall of coloured posts round a green ring, gates of "
             "bars at its side and thirty coins.",
    "sq/Meadow": "An open meadow between a few bushes: a line of coins leads straight to the "
                 "flags along the far edge; the others lie about for gold.",
    "sq/Carousel": "Tests speed pads in a bend: half a round track with pads down its inner edge, "
                   "flags at the top of either arm. Go round either way: the pads add speed while "
                   "the ship turns, drifting out to the coins on the outer edge.",
    "sq/Labyrinth": "A large maze of rounded bars.",
    "sq/Pinball": "A tall table of bumpers and coins.",
    "sq/Serpent": "A serpent of corridors that winds down the whole map.",
    "sq/Razor": "Tests control with no room at all: one corridor a single block wide, folded "
                "back and forth; slow is fast.",
    "sq/Minefield": "A field sown with mines, the coins in the lanes between them.",
    "sq/Odyssey": "A voyage through six rooms: a garden, an asteroid (the high road with its coins "
                  "or the low road through a slot), a scatter, rings, lanes and a minefield.",
}
MEDALS = {0: "none", 1: "bronze", 2: "silver", 3: "gold", 4: "perfect"}


def read(path):
    with open(path, encoding="latin-1", newline="") as f:
        return f.read()


def settings(key):
    text = read(os.path.join(SRC, "game/lvl", key + ".dat"))
    out, section = {}, ""
    for line in text.splitlines():
        m = re.match(r"\[(\w+)\]", line)
        if m:
            section = m.group(1)
        elif "=" in line and section:
            k, v = line.split("=", 1)
            out[section + "." + k] = v
    return out


def line_of(path):
    if not os.path.exists(path):
        return None
    return dict(re.findall(r"(\w+)=(\S+)", read(path)))


def names():
    text = read(os.path.join(SRC, "game/lvl/mm/main.dat"))
    return [n.replace("%", " ").rstrip("#") for n in re.findall(r"^name=(.*?)\r?$", text, re.M)]


def keys():
    mm = sorted(int(f[:-4]) for f in os.listdir(os.path.join(SRC, "game/lvl/mm"))
                if f.endswith(".dat") and f != "main.dat")
    sq = ["Meadow", "Carousel", "Labyrinth", "Pinball", "Serpent", "Razor", "Minefield", "Odyssey"]
    return ["mm/%d" % n for n in mm] + ["sq/" + n for n in sq]


def picture(key):
    out = os.path.join(SRC, "docs/levels", key.replace("/", "-") + ".png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        bmp = os.path.join(tmp, "shot.bmp")
        subprocess.run([os.path.join(BUILD, "tools/quorix-levelshot"),
                        os.path.join(SRC, "game/lvl", key + ".dat"), bmp],
                       cwd=os.path.join(BUILD, "run"), check=True, capture_output=True)
        # Half size: twelve pixels to a block still shows every block's kind.
        subprocess.run(["convert", bmp, "-resize", "50%", "-strip", out], check=True)
    return os.path.relpath(out, os.path.join(SRC, "docs"))


def newcomer(key):
    """The share of 200 trials (every key change moved by up to 6 frames) in which the newcomer's
    plan completes the map, or a dash without a plan."""
    rec = os.path.join(SRC, "proofs/newcomer", key + ".rec")
    if not os.path.exists(rec):
        return "no plan"
    out = subprocess.run([os.path.join(BUILD, "tools/quorix-solve"),
                          os.path.join(SRC, "game/lvl", key + ".dat"), "--plan", rec,
                          "--trials", "200", "--shift", "6", "--seed", "1"],
                         check=True, capture_output=True, text=True).stdout
    return "%s %%" % re.search(r"share=([0-9.]+)%", out).group(1)


def seconds(ms):
    return "%.2f" % (int(ms) / 1000.0)


def main():
    mm_names = names()
    rows = []
    out = ["# The shipped levels", "",
           "Every level's thresholds come from three runs kept under `proofs/`: the solver's par run "
           "(`quorix-solve`, exact to the frame) and two player models (`quorix-solve --player`), "
           "the same search with coarse, late and unsteady decisions, each plan played under two "
           "timings at once:", "",
           "- **skilled**: a choice of held keys every 0.25 s, taking effect 6 frames late, give or "
           "take 2;",
           "- **novice**: a choice every third of a second, 10 frames late, give or take 4.", "",
           "A third model plays as a player in the first hour does, and the first maps are made "
           "for it: the **newcomer** (`--player newcomer`) flies at the fuel menu's default of 50, "
           "chooses every 0.4 s and holds each choice that long, only rotates and thrusts (no slow "
           "motion, no turn in the countdown shorter than 0.4 s) and goes for the coins the map "
           "asks for; its plan must hold under eight timings, each key change up to 6 frames early "
           "or late. The newcomer column is the share of 200 trials of that plan, each key change "
           "moved by a random 6 frames at most (`quorix-solve --plan ... --trials 200 --shift 6`), "
           "that complete the map (no plan: the model found no run that finishes it). The "
           "content test holds Launch Pad, Bounce Yard and Coin Run at "
           "80 % or more and the other bronze maps of the campaign, Meadow and Carousel at 50 %: "
           "wide lanes, walls and round posts that bounce the ship back, a row of flags across "
           "the lane, no fuel choice needed.", "",
           "Both models are searched with a beam of 800 states and the solver with 600; where a "
           "wider search found a faster run it is kept instead, and its first line names the beam "
           "(Odyssey's models: skilled 800, novice 400).", "",
           "`tools/solve/calibrate.sh` runs `quorix-par` over them: for a par run of t ms (s whole "
           "seconds), w wall hits and c coins, gold is 1.15 t + 0.6 s, tightened to the skilled "
           "run's time (rounded up to 0.1 s) but never under par, w + 2 + s/20 hits (at least the "
           "skilled run's) and all but a sixth of the coins; silver 1.45 t + 1.5 s, widened to "
           "the skilled run's time + 5 %, then tightened to beat the novice run but never under "
           "the skilled run's time, 2 + s/15 hits more than gold or the skilled run's hits + 1; "
           "bronze 2 t + 3 s, widened to the novice run's time + 8 %, 3 + s/10 hits more than "
           "silver or the novice run's hits + 2, and on the maps made for the newcomer (the first "
           "seven and the two easy sidequests) wide enough for nine in ten of its finished trials "
           "(their time, wall hits and coins). So gold time lies between par and the skilled "
           "player, and silver between the skilled player and the novice. The time medal shows "
           "the skill; the total adds points for every coin and every wall not hit, so a clean "
           "run may earn a better total than its time. Each total threshold is the points of a "
           "run exactly on that medal's lines, rounded down to 250. A map's required medal is its "
           "own data: bronze for the first seven campaign maps, which the novice completes, then "
           "silver, then gold from Solar Forge on; the skilled player completes every map. The "
           "content test replays every run to its stored line and checks all of this.", "",
           "![The campaign on the game's own galactic map screen](campaign-graph.png)", "",
           "| level | name | needs | par s / coins / hits | gold s / hits / coins | silver | bronze | skilled run | novice run | newcomer |",
           "|---|---|---|---|---|---|---|---|---|---|"]
    sections = []
    for key in keys():
        s = settings(key)
        name = mm_names[int(key[3:])] if key.startswith("mm/") else key[3:]
        par = line_of(os.path.join(SRC, "proofs", key + ".line"))
        models = {}
        for who in ("skilled", "novice"):
            r = line_of(os.path.join(SRC, "proofs", who, key + ".line"))
            m = [int(v) for v in r["medals"].split(",")] if r else []
            models[who] = ("%s s, %s hits: time %s, total **%s**" % (
                seconds(r["time"]), r["whits"], MEDALS[m[0]], MEDALS[m[3]]) if r else "not kept")
        needs = MEDALS[int(s["complete.medal"])]
        coins = par["coins"].split("/")[1]
        gold = "%s / %s / %s" % (seconds(s["time.gold"]), s["whits.gold"], s["coins.gold"])
        silver = "%s / %s / %s" % (seconds(s["time.silver"]), s["whits.silver"], s["coins.silver"])
        bronze = "%s / %s / %s" % (seconds(s["time.bronze"]), s["whits.bronze"], s["coins.bronze"])
        parv = "%s / %s / %s" % (seconds(par["time"]), par["coins"], par["whits"])
        out.append("| [%s](#%s) | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            key, key.replace("/", "").lower(), name, needs, parv, gold, silver, bronze,
            models["skilled"], models["novice"], newcomer(key)))
        img = picture(key)
        sections += ["", "## %s" % key.replace("/", ""), "",
                     "**%s** (%s x %s blocks, %s coins, needs %s): %s" % (
                         name, s["size.w"], s["size.h"], coins, needs, IDEAS.get(key, "")), "",
                     "![%s](%s)" % (name, img)]
    out += sections
    with open(os.path.join(SRC, "docs/levels.md"), "w") as f:
        f.write("\n".join(out) + "\n")


main()
