#!/usr/bin/env python3
"""Where the CPU of a profile of the Linux program went, by the program's own subsystems.

    perf-breakdown.py PERF_DATA [--changes N]

Reads `perf script` of a profile taken with call graphs (scripts/measure-linux.sh --perf FILE)
and puts every sample in one part: the first of the parts below, in their order, that any frame
of its stack belongs to. So a sample is the store's fsync before it is the store's write, and a
box's text conversion before the box's layout. With --changes (the changes the program took),
the milliseconds per change are given as well. A second table cuts across the parts: the text
conversions and the kernel's share, wherever they were called from.
"""
import re
import subprocess
import sys
from collections import Counter

# (part, pattern a frame's symbol matches, pattern another frame of the same stack must match)
PARTS = [
    ("save: fsync of the settings file", r"\bfsync\b|do_fsync|__x64_sys_fsync", r"RegFileSettings"),
    ("save: fsync of the store (file and folder)", r"\bfsync\b|do_fsync|__x64_sys_fsync", None),
    ("save: settings (read, parse, compare, write)", r"RegFileSettings|RegFile\b|RegFile::|Registry::|"
     r"Storage::saveSettings|Storage::setSetting", None),
    ("save: store write (temp file, write, rename, leftovers)", r"writeFileAtomically|PosixFiles::replace|"
     r"removeLeftoverTemps|oversizedStore", None),
    ("save: store text to bytes (UTF-16 to UTF-8, guards)", r"TextStore::|StoreEncoder|utf16ToUtf8", r"SaveData"),
    ("save: other (buttons)", r"Storage::SaveData", None),
    ("tray icon: picture drawn and set", r"QtTray|TrayIcon::|Artwork::|QSystemTrayIcon|SystemTray", None),
    ("boxes: text to QString and compare", r"\btoQt\b|\bfromQt\b|forDisplay|QString::fromUtf16|"
     r"QString::operator==|QtPrivate::compareStrings|QPlainTextEdit::toPlainText|QTextDocument::toPlainText|"
     r"QLineEdit::text\b|preview", r"MultiLineBox::showText|LineBox::showText"),
    ("boxes: set text, layout and shaping", r"MultiLineBox::showText|LineBox::showText", None),
    ("watcher: comparisons with the entries", r"previousSlot0Covered|__memcmp|compare", r"ClipboardWatcher"),
    ("clipboard read: UTF-8 to UTF-16", r"utf8ToUtf16|Utf8|QString::fromUtf8|QUtf8|decode",
     r"XcbClipboard|XcbSelectionReader"),
    ("clipboard read: X transfer (xcb, windows, properties)", r"XcbClipboard|XcbSelectionReader|"
     r"XcbSelectionOwner|XcbClipboardManager|XcbConnection", None),
    ("watcher: other (copies of texts, buttons)", r"ClipboardWatcher|TextBox::setText|EntryButtons", None),
    ("painting", r"QWidgetRepaintManager|drawWidget|paintEvent|QPainter|QBackingStore|QXcbBackingStore|"
     r"QRasterPaintEngine|QXcbShmImage", None),
    ("widgets: events, layout, polish", r"QWidget::event|QApplicationPrivate::notify_helper|QLayout|"
     r"QWidget::setGeometry|QStyle", None),
    ("event loop and the toolkit's X connection", r"QEventDispatcherGlib|g_main_context|QXcbConnection|"
     r"QXcbEventQueue|xcb_|__poll|\bpoll\b|QEventLoop|QCoreApplication|QTimerInfoList", None),
]
CROSS = [
    ("UTF-16 to UTF-8 (store)", r"utf16ToUtf8"),
    ("UTF-8 to UTF-16 (clipboard)", r"utf8ToUtf16|QUtf8::convertToUnicode|QString::fromUtf8"),
    ("UTF-16 to QString and back (boxes)", r"\btoQt\b|\bfromQt\b|QString::fromUtf16|toStdU16String"),
    ("text shaping (HarfBuzz) and line layout", r"hb_|QTextLine::layout_helper|QTextEngine::"),
    ("memory copies (memmove, memcpy)", r"__memmove|__memcpy"),
    ("malloc and free", r"\bmalloc\b|_int_malloc|_int_free|cfree|\bfree\b|malloc_consolidate"),
]

compiled = [(n, re.compile(p), re.compile(c) if c else None) for n, p, c in PARTS]
cross = [(n, re.compile(p)) for n, p in CROSS]


def stacks(data):
    out = subprocess.run(["perf", "script", "-i", data, "-F", "period,ip,sym,dso", "--no-inline"],
                         capture_output=True, text=True, check=True).stdout
    period, frames = 0, []
    for line in out.splitlines() + [""]:
        if not line.strip():
            if frames or period:
                yield period, frames
            period, frames = 0, []
        elif not line.startswith("\t"):  # a sample's head: its period
            period = int(line.split()[-1]) if line.split()[-1].isdigit() else 1
        else:
            parts = line.strip().split(None, 1)
            frames.append(parts[1] if len(parts) > 1 else parts[0])


def part_of(frames):
    for name, pat, ctx in compiled:
        if any(pat.search(f) for f in frames) and (ctx is None or any(ctx.search(f) for f in frames)):
            return name
    return "other (kernel: scheduling, page faults; unresolved)"


def main():
    data = sys.argv[1]
    changes = int(sys.argv[sys.argv.index("--changes") + 1]) if "--changes" in sys.argv else 0
    by_part, by_cross, total, kernel = Counter(), Counter(), 0, 0
    for period, frames in stacks(data):
        total += period
        by_part[part_of(frames)] += period
        if frames and "kernel.kallsyms" in frames[0]:
            kernel += period
        for name, pat in cross:
            if any(pat.search(f) for f in frames[:12]):  # near the leaf: what the time is spent in
                by_cross[name] += period
    if not total:
        sys.exit("no samples")
    ms = total / 1e6  # cpu-clock periods are nanoseconds
    head = "| part | share | ms |" + (" ms a change taken |" if changes else "")
    print(f"{ms:.0f} ms of CPU sampled" + (f", {changes} changes taken" if changes else ""))
    print(head)
    print("|---|---|---|" + ("---|" if changes else ""))
    order = [n for n, _, _ in PARTS] + ["other (kernel: scheduling, page faults; unresolved)"]
    for name in order:
        if name in by_part:
            v = by_part[name] / 1e6
            row = f"| {name} | {100 * by_part[name] / total:.1f} % | {v:.0f} |"
            print(row + (f" {v / changes:.2f} |" if changes else ""))
    print("\n| across the parts | share |\n|---|---|")
    for name, _ in CROSS:
        print(f"| {name} | {100 * by_cross[name] / total:.1f} % |")
    print(f"| in the kernel (system calls, page faults, scheduling) | {100 * kernel / total:.1f} % |")


if __name__ == "__main__":
    main()
