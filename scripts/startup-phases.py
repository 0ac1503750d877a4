#!/usr/bin/env python3
"""The start-up of the Linux program to its tray icon, cut by phase (used by startup-linux.sh).

    startup-phases.py SCRIPT ICON_TIME [SCRIPT ICON_TIME ...]
    startup-phases.py --strace FILE ICON_TIME

SCRIPT is the output of `perf script -F comm,tid,time,period,ip,sym --no-inline` for one start,
ICON_TIME when its icon was docked, in seconds since the epoch (perf recorded with
-k CLOCK_REALTIME, strace with -ttt). From perf: the CPU up to the icon by phase: before main
(the loader, the libraries' initialisers), each step of main (the function main was calling),
and the other threads, with when each phase ran. A sample whose stack could not be unwound as
far as main counts for the step main was in at the time. From strace: what was opened or connected to,
by kind, with the first and last time of each kind.
"""
import re
import statistics
import sys
from collections import defaultdict

PRE_MAIN = [("before main: loading and relocating libraries", r"_dl_relocate|_dl_lookup|do_lookup|_dl_map|"
             r"_dl_start|dl_main|_dl_sysdep|_dl_catch|dl_open|_dl_load|elf_"),
            ("before main: libraries' initialisers", r"_dl_init|call_init|__libc_csu|_GLOBAL__sub_I")]


# Steps of main that are cut once more, by the first frame below them that is one of these.
DESCEND = {"snipvault::App::start", "QCoreApplication::exec", "QApplicationPrivate::init"}
BELOW = re.compile(r"^snipvault::(?!.*_Function_handler)|^QWidgetRepaintManager::paintAndFlush|"
                   r"^QSystemTrayIcon|^QXcbIntegration::|^QXcbConnection::|^QFontDatabase|^QStyleFactory|"
                   r"^QWidget::setVisible|^QWidgetPrivate::show_helper|^QXcbWindow::create|^QIcon|"
                   r"^QGuiApplicationPrivate::createPlatformIntegration|^QApplicationPrivate::initialize|"
                   r"^QFactoryLoader|^QLibraryPrivate::load|^QAccessible|^QDBus|^QXcbSystemTrayTracker")


# frames: the root first
def phase_of(frames):
    if "main" in frames:
        i = frames.index("main")
        step = frames[i + 1] if i + 1 < len(frames) else "main itself"
        if step in DESCEND:
            below = next((f for f in frames[i + 2:] if BELOW.search(f)), None)
            if below and below != step:
                return f"main: {step} > {below}"
        return "main: " + step
    for name, pat in PRE_MAIN:
        if any(re.search(pat, f) for f in frames):
            return name
    return "kernel: exec, page faults, other"


def read_samples(path):
    samples, frames, head = [], [], None
    for line in open(path).read().splitlines() + [""]:
        if not line.strip():
            if head:
                samples.append((*head, frames[::-1]))  # root first
            head, frames = None, []
        elif line[0] not in " \t":
            m = re.match(r"\s*(\S+)\s+(\d+)\s+([\d.]+):\s+(\d+)", line)
            head = (m.group(1), int(m.group(2)), float(m.group(3)), int(m.group(4))) if m else None
        else:
            frames.append(re.sub(r"\s*\(.*\)$", "", line.strip().split(None, 1)[-1]))
    return [s for s in samples if s[0] != "perf-exec"]


# Each run: a file of `perf script` and the icon's time. CPU is the mean over the runs, the
# times the median of each phase's first and last sample.
def perf_mode(runs):
    cpu, first, last, icons = defaultdict(list), defaultdict(list), defaultdict(list), []
    for path, icon in runs:
        samples = read_samples(path)
        if not samples:
            sys.exit(f"no samples in {path}")
        main_tid = min(s[1] for s in samples)
        start = min(s[2] for s in samples)
        icons.append(1000 * (icon - start))
        in_main = min((s[2] for s in samples if s[1] == main_tid and "main" in s[4]), default=icon)
        run_cpu, run_first, run_last = defaultdict(int), {}, {}
        current = None
        for comm, tid, t, period, frames in sorted(samples, key=lambda s: s[2]):
            if t > icon:
                continue
            ph = phase_of(frames) if tid == main_tid else f"other thread: {comm}"
            # Once main runs, a stack without it is one the unwinder could not follow (deeper
            # than the copied stack): it goes to the step main was in at the time.
            if tid == main_tid and ph.startswith("main: "):
                current = ph
            elif tid == main_tid and t > in_main and current:
                ph = current
            run_cpu[ph] += period
            run_first.setdefault(ph, 1000 * (t - start))
            run_last[ph] = 1000 * (t - start)
        for ph in run_cpu:
            cpu[ph].append(run_cpu[ph] / 1e6)
            first[ph].append(run_first[ph])
            last[ph].append(run_last[ph])
    n = len(runs)
    mean = {ph: sum(v) / n for ph, v in cpu.items()}
    print(f"{n} start(s); CPU is the mean, the times the median (ms after the first sample)")
    print("| phase | CPU (ms) | ran from–to (ms) |\n|---|---|---|")
    for ph in sorted(cpu, key=lambda p: statistics.median(first[p])):
        if mean[ph] < 0.3:
            continue
        print(f"| {ph} | {mean[ph]:.1f} | {statistics.median(first[ph]):.0f}–{statistics.median(last[ph]):.0f} |")
    small = sum(v for v in mean.values() if v < 0.3)
    print(f"| the rest, phases under 0.3 ms | {small:.1f} | |")
    print(f"| all, to the icon at {statistics.median(icons):.0f} ms | {sum(mean.values()):.1f} | |")


KINDS = [("libraries", r"\.so(\.\d+)*\"$|\.so(\.\d+)*\""), ("Qt plugins", r"/plugins/"),
         ("fonts and fontconfig", r"font|\.ttf|\.otf|\.pcf"), ("icon themes", r"/icons/"),
         ("locale, translations", r"locale|\.qm\"|gconv"), ("X server socket", r"X11-unix"),
         ("session bus", r"dbus|bus\""), ("program's settings and store", r"svlt|ovx"),
         ("instance lock and channel", r"snipvault"), ("/proc and /sys", r"\"/proc|\"/sys"),
         ("other", r".")]


def strace_mode(path, icon):
    events, start = [], None
    for line in open(path):
        m = re.match(r"(\d+)\s+([\d.]+)\s+(\w+)\((.*)", line)
        if not m:
            continue
        t = float(m.group(2))
        if m.group(3) == "execve" and start is None:
            start = t
        if start is not None and t <= icon:
            events.append((t - start, m.group(3), m.group(4)))
    kinds = defaultdict(list)
    for t, call, args in events:
        if call == "execve":
            continue
        for name, pat in KINDS:
            if re.search(pat, args):
                kinds[name].append(t)
                break
    print("| opened or connected | count | first–last (ms after exec) |\n|---|---|---|")
    for name, ts in sorted(kinds.items(), key=lambda kv: kv[1][0]):
        print(f"| {name} | {len(ts)} | {1000 * ts[0]:.0f}–{1000 * ts[-1]:.0f} |")
    print(f"| the icon docked | | {1000 * (icon - start):.0f} |")


if __name__ == "__main__":
    if sys.argv[1] == "--strace":
        strace_mode(sys.argv[2], float(sys.argv[3]))
    else:
        args = sys.argv[1:]
        perf_mode([(args[i], float(args[i + 1])) for i in range(0, len(args) - 1, 2)])
