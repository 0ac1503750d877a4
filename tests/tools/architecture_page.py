#!/usr/bin/env python3
"""The architecture page names every port and every system's folder: architecture_page.py ROOT"""
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
page = (root / "docs" / "architecture.md").read_text(encoding="utf-8")
platform = root / "src" / "platform"
missing = [f"the port {p.name}" for p in sorted(platform.glob("*.h")) if f"`{p.name}`" not in page]
missing += [f"the folder platform/{d.name}/" for d in sorted(platform.iterdir())
            if d.is_dir() and f"platform/{d.name}/" not in page]
for what in missing:
    print(f"docs/architecture.md does not name {what}")
sys.exit(1 if missing else 0)
