"""Checks the Windows zip holds what a user needs: check_zip.py PACKAGE.zip."""
import sys
import zipfile

NEEDED = {"snipvault.exe", "help/index.html", "README.md"}

names = set(zipfile.ZipFile(sys.argv[1]).namelist())
missing = sorted(NEEDED - names)
for name in sorted(NEEDED):
    print(("FAIL " if name in missing else "PASS ") + name)
print(f"{len(NEEDED) - len(missing)} passed, {len(missing)} failed")
sys.exit(1 if missing else 0)
