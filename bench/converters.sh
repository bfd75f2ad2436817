#!/usr/bin/env bash
# Each converter beside its floor and SoX, in one run, on 16 MB VOC files (11 MB for the
# mixer's second source), VOCPACE also with --filter beside SoX's band-limited rate:
# single-block files as SoX writes them and multi-block files as FFmpeg writes them. The
# floor is cp of the same file; for VOCBLEND, cp of the longer
# source plus one read of the other. Then 150 small files (0.5 s each), one process each:
# the CPU VOCGAIN uses against SoX's, and the start of `vocgain --version` against `true`.
# First it says which way each converter's transform takes on this processor.
#
# cp copies in the kernel (copy_file_range), with no copy through the program. Its time
# differs between the two kinds of file by how they were written, not by their layout:
# SoX writes in 4 KB pieces, which the page cache keeps in small pages, slower to read
# than FFmpeg's file; each converter is set beside cp of the same file, read alike.
#
# The trials are interleaved (each round runs every command once, in turn, starting at a
# different one each round) and the best of them counts, so a busy moment of the machine hits all commands alike. Peak memory is
# a converter's largest resident set in one more run, under GNU time.
#
# Usage: bench/converters.sh [build dir] [second build dir]
#   default build dir: build. With a second one (say, a build of the code before a
#   change), both builds are timed in the same rounds and shown side by side.
#   TRIALS=9 (rounds for the 16 MB files), SMALL_TRIALS=5 (rounds of 150 small files).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds=("$(cd "${1:-$top/build}/bin" && pwd)")
[[ $# -ge 2 ]] && builds+=("$(cd "$2/bin" && pwd)")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 16 MB and 11 MB of tone at 11025 Hz, 8-bit unsigned mono: one block (SoX) and a chain
# of blocks (FFmpeg).
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 A.VOC synth 1521 sine 440 vol 0.7
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 C.VOC synth 1000 sine 660 vol 0.7
ffmpeg -v quiet -f lavfi -i sine=f=440:d=1521 -ac 1 -ar 11025 -c:a pcm_u8 F.VOC
ffmpeg -v quiet -f lavfi -i sine=f=660:d=1000 -ac 1 -ar 11025 -c:a pcm_u8 G.VOC
mkdir small
for i in $(seq 150); do
  sox -n -r 11025 -c 1 -e unsigned-integer -b 8 "small/S$i.VOC" synth 0.5 sine $((200 + i)) vol 0.9
done
# Written back before the rounds start, so no round pays for another's dirty pages.
sync
# The keys each converter reads in pipe mode: both names accepted, then its setting.
printf '\r\rI\r50\r' >gain.keys
printf '\r\r8000\r' >pace.keys
printf '\r\r\r50\r' >blend.keys
: >none.keys

# The way each transform takes on this processor, as the converters ask it, for the settings
# below (bench/kernel_paths, beside the programs in the build).
for build in "${builds[@]}"; do
  paths=$build/../bench/kernel_paths
  if [[ -x $paths ]]; then
    echo "Ways taken ($build):"
    "$paths" A.VOC 8000 50 | sed 's/^/  /'
  else
    echo "Ways taken ($build): not told (no bench/kernel_paths in that build)"
  fi
done
echo

python3 - "${builds[@]}" <<'EOF'
import os, sys, time

builds = sys.argv[1:]
trials = int(os.environ.get("TRIALS", "9"))
small_trials = int(os.environ.get("SMALL_TRIALS", "5"))
null = os.open("/dev/null", os.O_RDWR)


def run(argv, keys=None, out=None):
    """Runs one process; gives (wall seconds, CPU seconds, peak KB)."""
    stdin = os.open(keys, os.O_RDONLY) if keys else null
    stdout = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644) if out else null
    actions = [(os.POSIX_SPAWN_DUP2, stdin, 0), (os.POSIX_SPAWN_DUP2, stdout, 1),
               (os.POSIX_SPAWN_DUP2, null, 2)]
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if keys:
        os.close(stdin)
    if out:
        os.close(stdout)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def clear(name="B.VOC"):
    try:
        os.unlink(name)
    except FileNotFoundError:
        pass


class Command:
    """One command of a row: its steps (argv, keys, stdout) run one after the other."""

    def __init__(self, *steps):
        self.steps = steps
        self.best = float("inf")
        self.peak = 0

    def trial(self):
        clear()
        wall = 0.0
        for argv, keys, out in self.steps:
            wall += run(argv, keys, out)[0]
        self.best = min(self.best, wall)

    def measure_peak(self):
        # GNU time forks from a small process: a child spawned from this interpreter
        # would report the interpreter's own resident set as its peak.
        clear()
        argv, keys, out = self.steps[0]
        run(["/usr/bin/time", "-f", "%M", "-o", "peak.txt", *argv], keys, out)
        self.peak = int(open("peak.txt").read().split()[-1])


def tool(build, program, args, keys):
    return Command(([f"{build}/{program}", *args], keys, None))


rows = []
for one, two, kind in (("A", "C", "single-block"), ("F", "G", "FFmpeg multi-block")):
    a, b = f"{one}.VOC", f"{two}.VOC"
    cp = Command((["cp", a, "B.VOC"], None, None))
    # SoX's rate (band-limited, as --filter is) to the real rate VOCPACE writes for 8000.
    sox_rate = Command((["sox", "-D", a, "-r", "7752", "B.VOC"], None, None))
    table = [
        ("VOCGAIN", "vocgain", [a, "B.VOC"], "gain.keys", cp,
         Command((["sox", "-D", a, "B.VOC", "vol", "1.5"], None, None))),
        ("VOCPACE", "vocpace", [a, "B.VOC"], "pace.keys", cp, sox_rate),
        ("VOCPACE -f", "vocpace", ["-f", "-r", "8000", a, "B.VOC"], None, cp, sox_rate),
        ("VOCBACK", "vocback", [a, "B.VOC"], "none.keys", cp,
         Command((["sox", "-D", a, "B.VOC", "reverse"], None, None))),
        ("VOCBLEND", "vocblend", [a, b, "B.VOC"], "blend.keys",
         Command((["cp", a, "B.VOC"], None, None), (["cat", b], None, None)),
         Command((["sox", "-D", "-m", "-v", "1", a, "-v", "0.5", b, "B.VOC"], None, None))),
    ]
    for name, program, args, keys, floor, sox in table:
        tools = [tool(build, program, args, keys) for build in builds]
        rows.append((kind, name, tools, floor, sox))

# Every command of every row once a round; cp's command is shared by four rows and so
# runs four times a round, SoX's rate twice. Each round starts a row at another of its commands, so that
# none always runs right after SoX's long run of the row before.
for round_number in range(trials):
    for _, _, tools, floor, sox in rows:
        commands = (*tools, floor, sox)
        turn = round_number % len(commands)
        for command in (*commands[turn:], *commands[:turn]):
            command.trial()
for _, _, tools, _, _ in rows:
    for command in tools:
        command.measure_peak()
clear()

labels = ["after", "before"] if len(builds) == 2 else [""]
print(f"16 MB files, best of {trials} interleaved rounds"
      + (f" ({builds[0]} = after, {builds[1]} = before)" if len(builds) == 2 else f" ({builds[0]})"))
head = f"{'':10} {'':18} {'ms':>7} {'floor ms':>8} {'/ floor':>7} {'x SoX':>6} {'peak KB':>7}"
kind_shown = None
for kind, name, tools, floor, sox in rows:
    if kind != kind_shown:
        print(f"\n{kind} files:\n{head}")
        kind_shown = kind
    for label, command in zip(labels, tools):
        print(f"{name:10} {label:18} {command.best * 1000:7.1f} {floor.best * 1000:8.1f}"
              f" {command.best / floor.best:7.2f} {sox.best / command.best:6.1f} {command.peak:7d}")
    print(f"{'':10} {'sox':18} {sox.best * 1000:7.1f}")

# Small files: the CPU of 150 processes, each converting one file, against SoX's.
files = sorted(os.listdir("small"))
def small_round(argv_of, keys):
    cpu = 0.0
    for f in files:
        clear("SMALL.VOC")
        cpu += run(argv_of(f"small/{f}"), keys)[1]
    return cpu

best = {}
version = {}
for _ in range(small_trials):
    for label, build in zip(labels, builds):
        cpu = small_round(lambda f: [f"{build}/vocgain", f, "SMALL.VOC"], "gain.keys")
        best[label] = min(best.get(label, float("inf")), cpu)
    cpu = small_round(lambda f: ["sox", "-D", f, "SMALL.VOC", "vol", "1.5"], None)
    best["sox"] = min(best.get("sox", float("inf")), cpu)
    for label, build in [*zip(labels, builds), ("true", None)]:
        argv = [f"{build}/vocgain", "--version"] if build else ["true"]
        wall = min(run(argv)[0] for _ in range(20))
        version[label] = min(version.get(label, float("inf")), wall)
clear("SMALL.VOC")
print(f"\n150 files of 0.5 s, one process each, best of {small_trials} rounds (CPU, user + system):")
for label in labels:
    print(f"VOCGAIN {label:6} {best[label] * 1000:7.1f} ms   {best[label] / best['sox']:.2f} x SoX's"
          f"   vocgain --version {version[label] * 1000:.2f} ms")
print(f"sox            {best['sox'] * 1000:7.1f} ms"
      f"                 true {version['true'] * 1000:.2f} ms")
EOF
