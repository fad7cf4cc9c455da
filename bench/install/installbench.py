#!/usr/bin/env python3
"""installbench: how fast setup.exe installs a payload, next to cp, Wine's xcopy and NSIS.

Run through bench/install/run, which gives the run an Xvfb display. For each payload it

  - writes the payload's files (deterministic content, half as much information as bytes, so
    that the packed variants have real work to unpack),
  - makes our package for each variant with tools/makepackage (stored bank volume appended to
    the data module, plain files, LZSS-packed volume entries, ".gz" and ".xz" volume entries),
  - makes an NSIS installer of the same files (SetCompress off, run with /S),
  - times every method round-robin: a warm-up round, then --rounds counted rounds. Before each
    timed run the target is removed, the disk synced and the method's input read through (so
    that it comes from the page cache, as cp's does); after it, the installed files are
    compared with the payload. Each Wine method has a prefix of its own, made afresh for the
    run, with its server kept up between its runs.

It prints the median time of each method, the fastest and slowest of its rounds (a difference
between two methods smaller than their spread is not one), its throughput, its ratio to cp and
to NSIS (the method's speed as a fraction of theirs: above 1 is faster), and the peak resident
memory of the installing process (for the Wine methods, the Windows process itself: the loader
becomes it). With --before, a second setup.exe (the build before a change) is timed in the same
rounds.
"""

import argparse
import hashlib
import os
import random
import shutil
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def wine_env(prefix):
    """The environment of scripts/wine-env for PREFIX on the win64 road: loader, server, settings."""
    out = subprocess.run(["bash", "-c", '. "$0/scripts/wine-env" "$1" win64 && env -0', ROOT, prefix],
                         check=True, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
    return dict(line.split("=", 1) for line in out.decode().split("\0") if "=" in line)


WINE_LOADER = wine_env("")["WINELOADER"]
APP_KEY = "Software\\Bench\\Install Bench"
TARGET_WIN = "C:\\bench\\target"
KIB, MIB = 1024, 1024 * 1024

# name: (file count, bytes per file, files per folder (0: all in the root), variants)
PAYLOADS = {
    "big": (8, 128 * MIB, 0, ["volume", "plain", "volume-packed"]),
    "small": (2000, 64 * KIB, 100, ["volume", "plain", "volume-gz", "volume-xz"]),
}
# A variant's layout place and kind for makepackage.
VARIANTS = {
    "volume": ("volume 1", "stored"),
    "volume-packed": ("volume 1", "packed"),
    "plain": ("plain", "stored"),
    "volume-gz": ("volume 1", "gz"),
    "volume-xz": ("volume 1", "xz"),
}
# The command-line tool that unpacks a packed variant's files: the baseline it is held against.
UNPACKERS = {"volume-gz": ("gzip", ".gz"), "volume-xz": ("xz", ".xz")}


def fail(message):
    sys.stderr.write("installbench: %s\n" % message)
    sys.exit(1)


def run(command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kwargs)
    if result.returncode != 0:
        fail("%s failed:\n%s" % (" ".join(command), result.stdout.decode(errors="replace")))
    return result.stdout


def winpath(path):
    return "Z:" + path.replace("/", "\\")


# ----------------------------------------------------------------------------- payloads

def payload_files(name, count, size, per_folder):
    """The payload's relative file names, "\\" between folders."""
    names = []
    for i in range(count):
        base = "file%04d.dat" % i if per_folder else "big%d.pak" % i
        names.append("dir%02d\\%s" % (i // per_folder, base) if per_folder else base)
    return names


def make_payload(folder, count, size, per_folder):
    """Writes the files; returns {relative name: sha256}. Content: seeded random bytes folded
    onto 16 values, so that gzip and xz halve it."""
    fold = bytes(range(256)).translate(bytes((b & 0x0F) * 17 for b in range(256)))
    digests = {}
    rng = random.Random(17)
    for name in payload_files(folder, count, size, per_folder):
        data = rng.randbytes(size).translate(fold)
        path = os.path.join(folder, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        digests[name] = hashlib.sha256(data).hexdigest()
    return digests


def file_digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        while True:
            block = f.read(4 * MIB)
            if not block:
                return h.hexdigest()
            h.update(block)


def check_tree(folder, digests, extra=()):
    """None when the folder holds exactly the payload (plus the named extra files), else why not."""
    found = set()
    for dirpath, _, files in os.walk(folder):
        for f in files:
            found.add(os.path.relpath(os.path.join(dirpath, f), folder).replace("/", "\\"))
    missing = sorted(set(digests) - found)
    if missing:
        return "%d files missing (first: %s)" % (len(missing), missing[0])
    unexpected = sorted(found - set(digests) - set(extra))
    if unexpected:
        return "%d files not in the payload (first: %s)" % (len(unexpected), unexpected[0])
    for name, digest in digests.items():
        if file_digest(os.path.join(folder, *name.split("\\"))) != digest:
            return "%s differs from the payload" % name
    return None


# ----------------------------------------------------------------------------- packages

def make_package(work, payload, files, names, variant, args):
    """Our package of the payload in the variant's layout, made once per key."""
    out = os.path.join(work, "package-%s-%s" % (payload, variant))
    stamp = os.path.join(out, ".key")
    key = open(args.key, "rb").read()
    if os.path.exists(stamp) and open(stamp, "rb").read() == key:
        return out
    shutil.rmtree(out, ignore_errors=True)
    place, kind = VARIANTS[variant]
    layout = os.path.join(work, "layout-%s-%s" % (payload, variant))
    with open(layout, "w") as f:
        for name in names:
            f.write("%s %s %s\n" % (place, kind, name))
    print("  making our package %s (%s) ..." % (os.path.basename(out), variant), flush=True)
    run([sys.executable, os.path.join(ROOT, "tools/makepackage/makepackage.py"), "build", "--files", files,
         "--layout", layout, "--out", out, "--tools", args.tools, "--key", args.key, "--target", "x86_64",
         "--product", "Install Bench", "--install-folder", TARGET_WIN, "--app-key", APP_KEY, "--data-module",
         # The uninstall program of the timed build, which every package carries.
         "--uninstaller", os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.setup))), "UnInstall",
                                       "UnInstall.exe")])
    with open(stamp, "wb") as f:
        f.write(key)
    return out


def make_packed_copies(work, payload, files, names, variant):
    """The payload's files packed by gzip or xz, for the command-line unpacker's baseline."""
    tool, suffix = UNPACKERS[variant]
    out = os.path.join(work, "packed-%s-%s" % (payload, tool))
    # The mark lies beside the folder: the folder's content is copied whole into the target.
    done = out + ".done"
    if os.path.exists(done):
        return out
    shutil.rmtree(out, ignore_errors=True)
    print("  packing the payload with %s ..." % tool, flush=True)
    for name in names:
        source = os.path.join(files, *name.split("\\"))
        target = os.path.join(out, *name.split("\\")) + suffix
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(source, "rb") as i, open(target, "wb") as o:
            subprocess.run([tool, "-c", "-n"] if tool == "gzip" else [tool, "-c"], stdin=i, stdout=o, check=True)
    open(done, "w").close()
    return out


def make_nsis(work, payload, files):
    out = os.path.join(work, "nsis-%s.exe" % payload)
    if os.path.exists(out):
        return out
    print("  making the NSIS installer ...", flush=True)
    script = os.path.join(work, "nsis-%s.nsi" % payload)
    with open(script, "w") as f:
        f.write("""Unicode true
Target amd64-unicode
SetCompress off
Name "Install Bench"
OutFile "%s"
InstallDir "%s"
RequestExecutionLevel user
Section
  SetOutPath "$INSTDIR"
  File /r "%s/*"
SectionEnd
""" % (out, TARGET_WIN, files))
    run(["makensis", "-V1", script])
    return out


# ----------------------------------------------------------------------------- Wine

class Prefix:
    """A fresh Wine prefix with its server up, for one method."""

    def __init__(self, path):
        self.path = path
        shutil.rmtree(path, ignore_errors=True)
        self.env = wine_env(path)
        run([os.path.join(ROOT, "scripts/wine-prefix"), "start", path, "win64"], env=self.env, stdin=subprocess.DEVNULL)
        self.target = os.path.join(path, "drive_c", "bench", "target")

    def stop(self):
        subprocess.run([os.path.join(ROOT, "scripts/wine-prefix"), "stop", self.path, "win64"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)


def peak_kib(pid):
    """The process's peak resident size so far (VmHWM, KiB), 0 when it is gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def timed(command, cwd=None, env=None, log=None):
    """(seconds, exit status, peak resident KiB) of one program run. The peak is sampled from
    /proc every 20 ms while the program runs: the wait4 figure would count the Python process it was forked from."""
    out = open(log, "wb") if log else subprocess.DEVNULL
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=out)
    peak = [0]
    done = threading.Event()

    def sample():
        while not done.wait(0.02):
            peak[0] = max(peak[0], peak_kib(process.pid))

    sampler = threading.Thread(target=sample)
    sampler.start()
    process.wait()
    seconds = time.perf_counter() - start
    done.set()
    sampler.join()
    if log:
        out.close()
    return seconds, process.returncode, peak[0]


# ----------------------------------------------------------------------------- methods

class Method:
    """One way of installing the payload: prepare, run (timed), check."""

    def __init__(self, name, target, command, source, cwd=None, env=None, extra=(), prepare=None):
        self.name, self.target, self.command, self.cwd, self.env = name, target, command, cwd, env
        self.source, self.extra, self.prepare = source, extra, prepare
        self.times, self.peaks = [], []


def methods_for(payload, variants, files, names, work, args, prefixes):
    methods = []
    if args.repair:
        return setup_methods(payload, variants, files, names, work, args, prefixes)
    cp_target = os.path.join(work, "target-cp")
    methods.append(Method("cp", cp_target, ["cp", "-r", files + "/.", cp_target], files))

    xcopy = prefixes.setdefault("xcopy", Prefix(os.path.join(work, "prefix-xcopy")))
    methods.append(Method("Wine xcopy", xcopy.target,
                          [WINE_LOADER, "xcopy", "/E", "/I", "/Q", "/Y", winpath(files), TARGET_WIN], files, env=xcopy.env))

    nsis_exe = make_nsis(work, payload, files)
    nsis = prefixes.setdefault("nsis", Prefix(os.path.join(work, "prefix-nsis")))
    methods.append(Method("NSIS /S", nsis.target, [WINE_LOADER, winpath(nsis_exe), "/S", "/D=" + TARGET_WIN],
                          nsis_exe, env=nsis.env))

    for variant in variants:
        methods += setup_methods(payload, [variant], files, names, work, args, prefixes)
        if variant in UNPACKERS:
            tool, suffix = UNPACKERS[variant]
            packed = make_packed_copies(work, payload, files, names, variant)
            target = os.path.join(work, "target-" + tool)
            # The packed files are brought into the folder and unpacked there by one process.
            script = 'cp -r "$1"/. "$2" && find "$2" -name "*%s" -print0 | xargs -0 %s -d -q' % (suffix, tool)
            methods.append(Method("%s -d" % tool, target, ["sh", "-c", script, "sh", packed, target], packed,
                                  prepare=lambda t=target: os.makedirs(t)))
    return methods


def setup_methods(payload, variants, files, names, work, args, prefixes):
    """Our setup.exe (and the build before a change) on each package variant."""
    methods = []
    for variant in variants:
        package = make_package(work, payload, files, names, variant, args)
        for label, setup in [("setup.exe", args.setup)] + ([("before", args.before)] if args.before else []):
            # A prefix of its own for each program: Wine's desktop process outlives a program in
            # its prefix by about a second, and a program run right after another in the same
            # prefix would not pay for starting it.
            prefix = prefixes.setdefault("%s-%s" % (label, variant),
                                         Prefix(os.path.join(work, "prefix-%s-%s" % (label, variant))))
            # The script's silent forced installation needs the application key to exist.
            subprocess.run([WINE_LOADER, "reg", "add", "HKLM\\" + APP_KEY, "/f"], env=prefix.env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            methods.append(Method("%s %s" % (label, variant), prefix.target,
                                  [WINE_LOADER, winpath(setup), winpath(os.path.join(package, "Data.dll"))],
                                  cwd=package, env=prefix.env, extra=("UnInstall.log", "UnInstall.exe", "UnInstall.csv"), source=package))
    return methods


def read_through(path):
    """Reads the file or every file below the folder, so that the timed run finds its input in the
    page cache whatever ran before it: each method's input is a different file of up to 1 GiB,
    and one read from the disk would time the disk, not the method."""
    paths = [path] if os.path.isfile(path) else [os.path.join(d, f) for d, _, fs in os.walk(path) for f in fs]
    for p in paths:
        with open(p, "rb") as f:
            while f.read(4 * MIB):
                pass


def run_method(method, digests, log, repair=False):
    shutil.rmtree(method.target, ignore_errors=True)
    if method.prepare:
        method.prepare()
    if repair:
        # The installation that the timed run repairs: every file is then replaced.
        _, status, _ = timed(method.command, cwd=method.cwd, env=method.env, log=log)
        if status != 0:
            fail("%s (the installation to repair) ended with exit status %d (log: %s)" % (method.name, status, log))
    os.sync()
    read_through(method.source)
    seconds, status, peak = timed(method.command, cwd=method.cwd, env=method.env, log=log)
    if status != 0:
        fail("%s ended with exit status %d (log: %s)" % (method.name, status, log))
    problem = check_tree(method.target, digests, method.extra)
    if problem:
        fail("%s: %s (log: %s)" % (method.name, problem, log))
    return seconds, peak


def report_repair(payload, count, methods, rounds):
    """The repair's median with its spread (lowest and highest round), and the build before."""
    by_name = {m.name: statistics.median(m.times) for m in methods}
    print()
    print("%s: %d files, repaired; median of %d rounds" % (payload, count, rounds))
    print("| method | median s | lowest s | highest s | peak RSS MiB |")
    print("|---|---|---|---|---|")
    for m in methods:
        print("| %s | %.3f | %.3f | %.3f | %.1f |" % (m.name, by_name[m.name], min(m.times), max(m.times),
                                                      max(m.peaks) / 1024))
    for m in methods:
        before = m.name.replace("setup.exe ", "before ", 1)
        if m.name.startswith("setup.exe ") and before in by_name:
            print("%s: %.3fx the speed of %s" % (m.name, by_name[before] / by_name[m.name], before))
    sys.stdout.flush()


def apart(a, b):
    """"apart" when every round of one method was faster than every round of the other: only
    then is the difference of their medians larger than their spread."""
    return "apart" if max(a.times) < min(b.times) or max(b.times) < min(a.times) else "overlapping"


def report(payload, total_bytes, count, methods, rounds):
    by_name = {m.name: statistics.median(m.times) for m in methods}
    cp, nsis = by_name["cp"], by_name["NSIS /S"]
    print()
    print("%s: %d files, %.0f MiB; median of %d rounds" % (payload, count, total_bytes / MIB, rounds))
    print("| method | median s | rounds s | MiB/s | vs cp | vs NSIS | vs unpacker | peak RSS MiB |")
    print("|---|---|---|---|---|---|---|---|")
    for m in methods:
        t = by_name[m.name]
        unpacker = ""
        for variant, (tool, _) in UNPACKERS.items():
            if m.name.endswith(variant) and "%s -d" % tool in by_name:
                unpacker = "%.2f" % (by_name["%s -d" % tool] / t)
        print("| %s | %.3f | %.3f-%.3f | %.0f | %.3f | %.3f | %s | %.1f |" % (
            m.name, t, min(m.times), max(m.times), total_bytes / MIB / t, cp / t, nsis / t, unpacker,
            max(m.peaks) / 1024))
    by_method = {m.name: m for m in methods}
    for m in methods:
        before = m.name.replace("setup.exe ", "before ", 1)
        if m.name.startswith("setup.exe ") and before in by_name:
            b = by_method[before]
            print("%s: %.3fx the speed of %s (rounds %.3f-%.3f s against %.3f-%.3f s: %s)" % (
                m.name, by_name[before] / by_name[m.name], before, min(m.times), max(m.times), min(b.times),
                max(b.times), apart(m, b)))
    nsis_method = by_method["NSIS /S"]
    for m in methods:
        if m.name.startswith(("setup.exe ", "before ")):
            print("%s against NSIS /S: rounds %s" % (m.name, apart(m, nsis_method)))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description="Times cp, Wine xcopy, NSIS and setup.exe installing the same payloads.")
    parser.add_argument("--setup", required=True, help="setup.exe to time (an optimised x86-64 build)")
    parser.add_argument("--before", help="a second setup.exe timed in the same rounds (the build before a change)")
    parser.add_argument("--key", required=True, help="the script key (PEM) that setup.exe was built for")
    parser.add_argument("--tools", required=True, help="folder of the native setuppack and signscript")
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "bench-install"),
                        help="scratch folder (payloads and packages are kept there between runs)")
    parser.add_argument("--rounds", type=int, default=5, help="counted rounds after the warm-up (default 5)")
    parser.add_argument("--payload", action="append", choices=sorted(PAYLOADS),
                        help="payload to time (repeatable; default: all)")
    parser.add_argument("--variant", action="append", choices=sorted(VARIANTS),
                        help="our package variants to time (repeatable; default: each payload's own)")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="fraction of each payload's file count (big: of its file size) while iterating")
    parser.add_argument("--repair", action="store_true",
                        help="time setup.exe run again over its own installation (each round installs first, "
                             "untimed), without the other methods")
    args = parser.parse_args()
    for option in ("setup", "before", "key", "tools", "work"):
        if getattr(args, option):
            setattr(args, option, os.path.abspath(getattr(args, option)))
    if not os.environ.get("DISPLAY"):
        fail("no display: run through bench/install/run")
    for tool in ((WINE_LOADER,) if args.repair else ("makensis", "gzip", "xz", WINE_LOADER)):
        if not shutil.which(tool):
            fail("%s is missing (see 'Install speed' in README.md)" % tool)
    os.makedirs(args.work, exist_ok=True)

    prefixes = {}
    try:
        for payload in args.payload or sorted(PAYLOADS):
            count, size, per_folder, variants = PAYLOADS[payload]
            if per_folder:
                count = max(1, int(count * args.scale))
            else:
                size = max(MIB, int(size * args.scale))
            variants = [v for v in variants if not args.variant or v in args.variant]
            name = "%s-%dx%d" % (payload, count, size)
            files = os.path.join(args.work, "payload-" + name)
            print("%s: %d files of %d bytes" % (payload, count, size), flush=True)
            names = payload_files(name, count, size, per_folder)
            digest_file = os.path.join(args.work, name + ".sha256")
            if not os.path.exists(digest_file):
                shutil.rmtree(files, ignore_errors=True)
                print("  writing the payload ...", flush=True)
                digests = make_payload(files, count, size, per_folder)
                with open(digest_file, "w") as f:
                    f.writelines("%s %s\n" % (d, n) for n, d in digests.items())
            with open(digest_file) as f:
                digests = {n: d for d, n in (line.rstrip("\n").split(" ", 1) for line in f)}
            methods = methods_for(name, variants, files, names, args.work, args, prefixes)
            logs = os.path.join(args.work, "logs")
            os.makedirs(logs, exist_ok=True)
            for round_number in range(args.rounds + 1):
                for method in methods:
                    log = os.path.join(logs, "%s-%s.log" % (name, method.name.replace(" ", "_").replace("/", "")))
                    seconds, peak = run_method(method, digests, log, args.repair)
                    method.last = seconds
                    if round_number:
                        method.times.append(seconds)
                        method.peaks.append(peak)
                print("  round %d%s: %s" % (round_number, " (warm-up)" if round_number == 0 else "",
                                           ", ".join("%s %.3f" % (m.name, m.last) for m in methods)), flush=True)
            for method in methods:
                shutil.rmtree(method.target, ignore_errors=True)
            if args.repair:
                report_repair(payload, count, methods, args.rounds)
            else:
                report(payload, count * size, count, methods, args.rounds)
    finally:
        for prefix in prefixes.values():
            prefix.stop()


if __name__ == "__main__":
    main()
