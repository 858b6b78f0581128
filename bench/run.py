#!/usr/bin/env python3
"""Times whole conversions against their peers on synthetic designs; bench/run.sh builds the
programs and calls this. See the README's "Performance" section and bench/RESULTS.md.

For every design (a shape at a size, made once by bench/make_design.py and kept under the data
folder) each round runs every program once: convertmorv with each --jobs, RapidJSON twice (parse and
pretty write, reading the design into a buffer of its size, and reading it through a FileReadStream
of 64 KiB, which holds only its Document), simdjson (parse) and the floors (reading the design,
writing the converter's output bytes). The order turns by one program from round to round, so no
program always follows the same one. Designs under 200 MB get 15 rounds and larger ones 5, unless
--rounds says. Before each run, untimed, the outputs of every earlier run are deleted and the disk
is synced, so that no run pays for another's files. A run's wall time is read around the child's
start and reaping, its user and system time and peak resident set from the kernel's accounting of
the child (wait4). With --pin the runs of one thread (the converter's with one job, the peers', the
floors') are held to one processor. With --baseline another build of the converter runs in the
same rounds, and the converter's rows give their time against it.

A row gives medians over the rounds; "vs RapidJSON" is the median of the ratios taken round by
round (each converter run over the RapidJSON run of the same round), with their range (min-max),
and likewise against RapidJSON reading through the stream; "vs the faster" is the same against
whichever of the two has the lower median time on that design, in wall time and in user+sys time.
The results begin with what the figures depend on: the processor and the cores this process may
use, the file system of the data folder, and the load average before and after (each row also
gives the one-minute load average before and after its design's rounds).
The converter's phases are read off its output files' birth and modification times (stat), so they
need nothing from the converter: reading the design, parsing it, the text databases, the levels,
the global data and classes, and the exit (freeing the tree).
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

SHAPES = ("normal", "databases", "dense", "stress", "tiny")
DEFAULT_SIZES = {"normal": "10 100 1000", "databases": "100 1000", "dense": "10 100 1000", "stress": "100 300",
                 "tiny": "0"}
KEEP = {"design.json", "MORVArtMap.txt"}
MIB = 1 << 20


def words(text):
    return text.replace(",", " ").split()


def options():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shapes", default=" ".join(SHAPES),
                        help="shapes of design to time (default: %(default)s)")
    parser.add_argument("--sizes", help="sizes in MB for every shape but tiny (default: normal and dense "
                        "10 100 1000, databases 100 1000, stress 100 300; tiny is always 4000 levels)")
    parser.add_argument("--jobs", default="1 4 8", help="the converter's --jobs values (default: %(default)s)")
    parser.add_argument("--rounds", type=int, help="rounds per design (default: 15 under 200 MB, else 5)")
    parser.add_argument("--peers", default="rapidjson simdjson floors",
                        help="which peers to run beside the converter (default: %(default)s; rapidjson "
                        "is RapidJSON reading into a buffer and reading through a stream)")
    parser.add_argument("--pin", nargs="?", type=int, const=-1, metavar="CPU",
                        help="run the programs of one thread (the converter with one job, the peers, the "
                        "floors) on one processor, CPU or the last this process may use (default: off)")
    parser.add_argument("--baseline", help="another convertmorv program to run in the same rounds, with "
                        "the same --jobs: its rows are marked 'baseline', and the converter's rows give "
                        "their time against it round by round")
    parser.add_argument("--bin", default="build/bench", help="the folder of the built programs")
    parser.add_argument("--data", default="build/bench/data", help="where the designs are made and kept")
    parser.add_argument("--out", default="build/bench", help="where results.md and runs.csv go")
    args = parser.parse_args()
    args.shapes = words(args.shapes)
    args.jobs = [int(j) for j in words(args.jobs)]
    args.peers = set(words(args.peers))
    # The converters timed: (name, program); the baseline's runs are named after it.
    args.converters = [("convertmorv", None)]
    if args.baseline:
        if not os.access(args.baseline, os.X_OK):
            parser.error("--baseline %s is not a program" % args.baseline)
        args.converters.append(("baseline", os.path.abspath(args.baseline)))
    for shape in args.shapes:
        if shape not in SHAPES:
            parser.error("unknown shape %r (one of %s)" % (shape, ", ".join(SHAPES)))
    if not args.jobs or min(args.jobs) < 1 or (args.rounds is not None and args.rounds < 1):
        parser.error("--jobs needs numbers from 1 on, --rounds one from 1 on")
    if not args.peers <= {"rapidjson", "simdjson", "floors"}:
        parser.error("--peers takes rapidjson, simdjson and floors")
    if args.pin is not None:
        allowed = sorted(os.sched_getaffinity(0))
        if args.pin == -1:
            args.pin = allowed[-1]
        elif args.pin not in allowed:
            parser.error("--pin %d: this process may use only processors %s" % (args.pin, cpu_list(allowed)))
    return args


class Progress:
    """One line on standard error, rewritten in place on a terminal, that says what runs now."""

    def __init__(self):
        self.tty = sys.stderr.isatty()
        self.shown = False

    def show(self, text):
        if self.tty:
            sys.stderr.write("\r\033[K" + text)
            self.shown = True
        else:
            sys.stderr.write(text + "\n")
        sys.stderr.flush()

    def clear(self):
        if self.shown:
            sys.stderr.write("\r\033[K")
            sys.stderr.flush()
            self.shown = False


def run(command, cpu=None):
    """Runs a command with its output thrown away, on processor `cpu` alone if given (as taskset
    does: the child sets its affinity before it starts the program): wall, user, system, user+sys
    seconds, peak KiB."""
    pin = None if cpu is None else (lambda: os.sched_setaffinity(0, {cpu}))
    start = time.perf_counter()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, preexec_fn=pin)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("\n%s: exit code %d" % (" ".join(command), child.returncode))
    return {"wall": wall, "user": usage.ru_utime, "sys": usage.ru_stime,
            "cpu": usage.ru_utime + usage.ru_stime, "kib": usage.ru_maxrss}


def remove_outputs(folder):
    for name in os.listdir(folder):
        if name not in KEEP:
            os.remove(os.path.join(folder, name))


def file_times(folder):
    """Birth and modification times of the converter's outputs (stat has the birth time)."""
    names = sorted(n for n in os.listdir(folder) if n not in KEEP)
    lines = subprocess.run(["stat", "-c", "%.9W %.9Y %n"] + names, cwd=folder, check=True,
                           capture_output=True, text=True).stdout.splitlines()
    times = {}
    for line in lines:
        born, modified, name = line.split(" ", 2)
        times[name] = (float(born), float(modified))
    return times


def phases(times, start, end):
    """The converter's phases in seconds, from the times its files were created and last written."""
    levels = [t for name, t in times.items() if name.startswith("Level")]
    marks = [start, times["JReaderErrors.txt"][0], times["monsters.txt"][0], times["items.txt"][1],
             max(m for _, m in levels) if levels else times["items.txt"][1],
             max(times["GlobalData.txt"][1], times["Classes.txt"][1]), end]
    return [b - a for a, b in zip(marks, marks[1:])]


PHASES = ("read", "parse", "text databases", "levels", "global + classes", "exit")


class Design:
    def __init__(self, args, shape, size):
        self.shape, self.size = shape, size
        self.folder = os.path.join(args.data, "tiny" if shape == "tiny" else "%s-%s" % (shape, size))
        self.path = os.path.join(self.folder, "design.json")
        self.scratch = os.path.join(args.data, "scratch")

    def clean(self):
        """Deletes the outputs of every program: the converter's files and the peers' and floors'."""
        remove_outputs(self.folder)
        for name in os.listdir(self.scratch):
            os.remove(os.path.join(self.scratch, name))

    def label(self):
        return "4000 levels" if self.shape == "tiny" else "%d MB" % self.size

    def make(self, progress):
        os.makedirs(self.folder, exist_ok=True)
        os.makedirs(self.scratch, exist_ok=True)
        if not os.path.exists(self.path):
            progress.show("%s %s: making the design" % (self.shape, self.label()))
            subprocess.run([sys.executable, "bench/make_design.py", str(self.size), self.path + ".part",
                            self.shape], check=True, stdout=subprocess.DEVNULL)
            os.rename(self.path + ".part", self.path)
        subprocess.run([sys.executable, "bench/make_design.py", "--art-map",
                        os.path.join(self.folder, "MORVArtMap.txt")], check=True)
        self.megabytes = os.path.getsize(self.path) / MIB


def programs(args, design, bin):
    """(name, command, folder or file its outputs go to, processor it is held to or None) of every
    program a round runs, in the order of the first round: each converter run beside a peer."""
    converters = [("%s --jobs %d" % (name, j),
                   [program or os.path.join(bin, "convertmorv"), "--no-pause", "--jobs", str(j), design.path],
                   design.folder, args.pin if j == 1 else None)
                  for j in args.jobs for name, program in args.converters]
    peers = []
    if "rapidjson" in args.peers:
        peer = os.path.join(design.scratch, "peer.json")
        pretty = os.path.join(bin, "rapidjson_pretty")
        peers.append(("RapidJSON", [pretty, design.path, peer], peer, args.pin))
        peers.append(("RapidJSON stream", [pretty, "--stream", design.path, peer], peer, args.pin))
    if "simdjson" in args.peers:
        peers.append(("simdjson", [os.path.join(bin, "simdjson_parse"), design.path], None, args.pin))
    if "floors" in args.peers:
        peers.append(("read floor", [os.path.join(bin, "bench_floors"), "read", design.path], None, args.pin))
        floor = os.path.join(design.scratch, "floor.out")
        peers.append(("write floor", [os.path.join(bin, "bench_floors"), "write", floor, str(design.written)],
                      floor, args.pin))
    order = []
    while converters or peers:
        if converters:
            order.append(converters.pop(0))
        if peers:
            order.append(peers.pop(0))
    return order


def measure(args, design, progress, log):
    """Every round of one design: {program name: [run, ...]} in round order."""
    bin = args.bin
    # One untimed run first: the design in the page cache, the size of the output, a check.
    progress.show("%s %s: warming up" % (design.shape, design.label()))
    design.clean()
    run([os.path.join(bin, "convertmorv"), "--no-pause", "--jobs", str(max(args.jobs)), design.path])
    names = [n for n in os.listdir(design.folder) if n not in KEEP]
    design.written = sum(os.path.getsize(os.path.join(design.folder, n)) for n in names)
    design.levels = sum(1 for n in names if n.startswith("Level"))
    design.rounds = args.rounds or (15 if design.megabytes < 200 else 5)
    order = programs(args, design, bin)
    runs = {name: [] for name, _, _, _ in order}
    design.load = [os.getloadavg()[0]]
    for round in range(design.rounds):
        turned = order[round % len(order):] + order[:round % len(order)]
        for position, (name, command, outputs, cpu) in enumerate(turned):
            progress.show("%s %.0f MB: round %d of %d, %s" % (design.shape, design.megabytes, round + 1,
                                                               design.rounds, name))
            design.clean()
            os.sync()
            started = time.time()
            result = run(command, cpu)
            if outputs == design.folder:
                result["phases"] = phases(file_times(design.folder), started, started + result["wall"])
            runs[name].append(result)
            log.write("%s,%d,%d,%d,%s,%.4f,%.4f,%.4f,%d,%s,%s\n" % (
                design.shape, design.size, round + 1, position + 1, name, result["wall"], result["user"],
                result["sys"], result["kib"], " ".join("%.4f" % p for p in result.get("phases", [])),
                "" if cpu is None else cpu))
    design.clean()
    design.load.append(os.getloadavg()[0])
    return runs


def median(values):
    return statistics.median(values)


def ratios(a, b, key="wall"):
    """Median, least and largest of the round-by-round ratios of two programs' runs."""
    r = [x[key] / y[key] for x, y in zip(a, b)]
    return median(r), min(r), max(r)


HEADER = ("| design | MB | levels | jobs | convertmorv s | user+sys s | MiB | MiB per MB "
          "| RapidJSON s | vs RapidJSON (min-max) | RapidJSON stream s | vs stream (min-max) | faster RapidJSON "
          "| vs the faster: wall (min-max); user+sys (min-max) | RapidJSON MiB, stream MiB "
          "| memory vs RapidJSON, stream | simdjson s | read floor s | write floor s | ms per MB "
          "| vs 1 job: wall, user+sys | user+sys ms per level | load before-after "
          "| vs baseline: wall (min-max); user+sys (min-max) |")
RULE = "|" + "---|" * HEADER.count(" |")
PEERS = {"RapidJSON": "buffer", "RapidJSON stream": "stream"}


def rows(design, runs, args):
    """The table's rows of one design: one per converter and --jobs."""
    def seconds(name):
        return "%.2f" % median(r["wall"] for r in runs[name]) if name in runs else "-"

    def peak(name):
        return max(r["kib"] for r in runs[name]) / 1024

    out = []
    for variant, _ in args.converters:
        one = runs.get("%s --jobs 1" % variant)
        for j in args.jobs:
            out.append(row(design, runs, variant, j, one, seconds, peak))
    return out


def range_of(ratio):
    return "%.2f (%.2f-%.2f)" % ratio


def faster_peer(runs):
    """Whichever RapidJSON peer has the lower median wall time on the design."""
    return min(PEERS, key=lambda name: median(r["wall"] for r in runs[name]))


def row(design, runs, variant, j, one, seconds, peak):
    """The row of one converter (variant) with j jobs; one: its runs with one job, if timed."""
    name = "%s --jobs %d" % (variant, j)
    conv = runs[name]
    wall = median(r["wall"] for r in conv)
    work = median(r["cpu"] for r in conv)
    cells = ["%s" % design.shape, "%.1f" % design.megabytes, "%d" % design.levels,
             "%d" % j if variant == "convertmorv" else "%d, %s" % (j, variant), "%.2f" % wall,
             "%.2f" % work, "%.0f" % peak(name), "%.2f" % (peak(name) / design.megabytes)]
    if "RapidJSON" in runs:
        faster = faster_peer(runs)
        cells += [seconds("RapidJSON"), range_of(ratios(conv, runs["RapidJSON"])), seconds("RapidJSON stream"),
                  range_of(ratios(conv, runs["RapidJSON stream"])), PEERS[faster],
                  "%s; %s" % (range_of(ratios(conv, runs[faster])), range_of(ratios(conv, runs[faster], "cpu"))),
                  "%.0f, %.0f" % (peak("RapidJSON"), peak("RapidJSON stream")),
                  "%.2f, %.2f" % (peak(name) / peak("RapidJSON"), peak(name) / peak("RapidJSON stream"))]
    else:
        cells += ["-"] * 8
    cells += [seconds("simdjson"), seconds("read floor"), seconds("write floor"),
              "%.1f" % (1000 * wall / design.megabytes)]
    if one is not None and j != 1:
        cells.append("%.2f, %.2f" % (ratios(conv, one)[0], ratios(conv, one, "cpu")[0]))
    else:
        cells.append("-")
    cells.append("%.3f" % (1000 * work / design.levels) if design.levels else "-")
    cells.append("%.1f-%.1f" % tuple(design.load))
    against = runs.get("baseline --jobs %d" % j)
    if against is not None and variant != "baseline":
        cells.append("%s; %s" % (range_of(ratios(conv, against)), range_of(ratios(conv, against, "cpu"))))
    else:
        cells.append("-")
    return "| " + " | ".join(cells) + " |"


PHASE_HEADER = "| design | MB | jobs | " + " s | ".join(PHASES) + " s |"
PHASE_RULE = "|" + "---|" * (3 + len(PHASES))


def phase_rows(design, runs, args):
    out = []
    for variant, _ in args.converters:
        for j in args.jobs:
            conv = runs["%s --jobs %d" % (variant, j)]
            cells = [design.shape, "%.1f" % design.megabytes, str(j) if variant == "convertmorv" else
                     "%d, %s" % (j, variant)]
            cells += ["%.2f" % median(r["phases"][i] for r in conv) for i in range(len(PHASES))]
            out.append("| " + " | ".join(cells) + " |")
    return out


def cpu_list(cpus):
    """Processor numbers as taskset lists them: 0-3,6."""
    spans = []
    for cpu in sorted(cpus):
        if spans and cpu == spans[-1][1] + 1:
            spans[-1][1] = cpu
        else:
            spans.append([cpu, cpu])
    return ",".join("%d" % a if a == b else "%d-%d" % (a, b) for a, b in spans)


def machine():
    """The processor's model, its cores and those this process may use (nproc), memory, compiler."""
    with open("/proc/meminfo") as info:
        memory = int(info.readline().split()[1]) / (1 << 20)
    model = "?"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    allowed = os.sched_getaffinity(0)
    compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.split("\n")[0]
    return "%s, %d cores (nproc %d: %s), %.0f GiB, %s" % (
        model, os.cpu_count(), len(allowed), cpu_list(allowed), memory, compiler)


def file_system(folder):
    """The type, device and mount point of the file system that holds `folder`."""
    for command in (["findmnt", "-n", "-o", "FSTYPE,SOURCE,TARGET", "-T", folder],
                    ["df", "--output=fstype,source,target", folder]):
        try:
            lines = subprocess.run(command, capture_output=True, text=True, check=True).stdout.splitlines()
        except (OSError, subprocess.CalledProcessError):
            continue
        fields = lines[-1].split() if lines else []
        if len(fields) == 3:
            return "%s on %s (%s, mounted at %s)" % (folder, fields[0], fields[1], fields[2])
    return "%s on an unknown file system" % folder


def load():
    return "%.2f %.2f %.2f" % os.getloadavg()


def main():
    args = options()
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.data, exist_ok=True)
    progress = Progress()
    designs = []
    for shape in args.shapes:
        sizes = ["0"] if shape == "tiny" else words(args.sizes or DEFAULT_SIZES[shape])
        designs += [Design(args, shape, int(size)) for size in sizes]
    command = "bench/run.sh " + " ".join(sys.argv[1:])
    rounds = "%d rounds" % args.rounds if args.rounds else "15 rounds under 200 MB, else 5"
    pinned = ("runs of one thread held to processor %d" % args.pin if args.pin is not None
              else "no run held to a processor")
    # What the figures depend on, at the head of every table.
    about = "%s, %s; %s; %s; %s; load average %s before (1, 5, 15 minutes)" % (
        time.strftime("%Y-%m-%d %H:%M"), rounds, machine(), file_system(args.data), pinned, load())
    print(about)
    print(HEADER)
    print(RULE)
    sys.stdout.flush()
    table, phase_table, linear = [], [], {}
    began = time.time()
    with open(os.path.join(args.out, "runs.csv"), "w") as log:
        log.write("shape,size,round,position,program,wall,user,sys,kib,phases,cpu\n")
        for design in designs:
            design.make(progress)
            runs = measure(args, design, progress, log)
            progress.clear()
            lines = rows(design, runs, args)
            print("\n".join(lines))
            sys.stdout.flush()
            table += lines
            phase_table += phase_rows(design, runs, args)
            wall = median(r["wall"] for r in runs["convertmorv --jobs %d" % args.jobs[0]])
            linear.setdefault(design.shape, []).append((design.megabytes, 1000 * wall / design.megabytes))
    progress.clear()
    about += ", %s after" % load()
    notes = []
    for shape, points in linear.items():
        if len(points) > 1 and shape != "tiny":
            (small, small_ms), (large, large_ms) = min(points), max(points)
            notes.append("%s, %d job(s): %.1f ms per MB at %.0f MB against %.1f at %.0f MB: %.2f" % (
                shape, args.jobs[0], large_ms, large, small_ms, small, large_ms / small_ms))
    minutes = (time.time() - began) / 60
    phases_title = "The converter's phases, medians (s), from its files' times (the same runs):"
    print("\nLoad average %s after (1, 5, 15 minutes)." % load())
    print()
    print(phases_title)
    print(PHASE_HEADER)
    print(PHASE_RULE)
    print("\n".join(phase_table))
    if notes:
        print("\nTime per MB, the largest design against the smallest:\n" + "\n".join(notes))
    print("\n%.1f minutes; every run in %s" % (minutes, os.path.join(args.out, "runs.csv")))
    with open(os.path.join(args.out, "results.md"), "w") as results:
        results.write("`%s`: %s.\n\n%s\n%s\n%s\n\n" % (command.strip(), about, HEADER, RULE, "\n".join(table)))
        results.write("%s %s.\n\n%s\n%s\n%s\n" % (
            phases_title, about, PHASE_HEADER, PHASE_RULE, "\n".join(phase_table)))
        if notes:
            results.write("\nTime per MB, the largest design against the smallest:\n\n" +
                          "\n".join("- " + n for n in notes) + "\n")
        results.write("\n%.1f minutes.\n" % minutes)


if __name__ == "__main__":
    main()
