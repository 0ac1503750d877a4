# Everything needed on a fresh Debian machine: `make run` builds and starts the Linux program,
# `make test` builds both programs and runs every suite.

SHELL := /bin/bash
JOBS ?= $(shell nproc)

DEB_PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev make git pkg-config \
  qt6-base-dev libgl-dev libxcb1-dev libxcb-keysyms1-dev libxcb-xfixes0-dev libxcb-xtest0-dev libx11-dev libx11-xcb-dev libfontconfig-dev \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  xvfb xauth trayer fluxbox xclip xsel xdotool xterm zenity wmctrl x11-utils imagemagick python3-gi gir1.2-gtk-3.0 \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools \
  wine wine64 xdg-utils python3 clang-format lintian nsis appstream desktop-file-utils \
  systemd python3-gi gir1.2-glib-2.0 at-spi2-core python3-pyatspi dbus fusefat dosfstools \
  libwayland-dev libwayland-bin plasma-wayland-protocols libsqlite3-dev
# The Wayland end-to-end suite's desktops and tools; the portals as on a machine with both
# Plasma and other desktops, whose keys must not be taken by KDE's portal.
WAYLAND_PACKAGES := sway xwayland wl-clipboard wtype foot dbus python3-dbus python3-gi \
  kwin-wayland weston libkf5globalaccel-bin libkf5service-bin qdbus-qt5 mutter grim \
  plasma-workspace plasma-desktop kde-cli-tools qtwayland5 plasma-workspace-wayland \
  gnome-shell gnome-shell-extension-appindicator gnome-settings-daemon libglib2.0-bin \
  xdg-desktop-portal xdg-desktop-portal-kde

# The project's version, said once in CMakeLists.txt.
VERSION := $(shell sed -n 's/^project.snipvault VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
# A fresh machine often runs its own updates in its first minutes: apt-get waits for them.
APT := DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=600

.PHONY: deps deps-wayland format format-check build layout-tool build-win sqlite-win-source build-asan run test test-unit test-asan test-fuzz test-faults test-e2e-linux test-e2e-wayland test-e2e-wine package test-package bench clean

# Installs only what is missing; refreshes the package lists once when something cannot be found.
deps:
	@missing=$$(for p in $(DEB_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  echo "(waiting up to 10 minutes for the package manager while another install runs)"; \
	  $(APT) install -y --no-install-recommends $$missing || { \
	    for try in $$(seq 60); do $(APT) update && break; \
	      echo "(the package lists are locked by another apt-get: waiting)"; sleep 10; done; \
	    $(APT) install -y --no-install-recommends $$missing; }; \
	fi

deps-wayland: deps
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(WAYLAND_PACKAGES)"

# The benchmarks are built with every build, so a change of the ports they use shows at once.
LINUX_CONFIGURE := cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIPVAULT_BENCHMARKS=ON

# Every C++ file of ours as clang-format writes it with the repository's .clang-format.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')
format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run -Werror $(FORMAT_FILES) && echo "format: $(words $(FORMAT_FILES)) files as clang-format writes them"

build: deps
	$(LINUX_CONFIGURE)
	cmake --build build -j $(JOBS)

# Only the tool that says where the controls are, from the Linux build: the Wine suite clicks
# by it, and needs no more of that build.
layout-tool: deps
	$(LINUX_CONFIGURE)
	cmake --build build -j $(JOBS) --target layoutcentres

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSNIPVAULT_FRONTEND=none -DSNIPVAULT_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

# SQLite for the Windows program: Debian's own source package, unpacked in the build folder
# (once), its amalgamation cross-compiled by CMake.
SQLITE_WIN_DIR := build-win/third_party
sqlite-win-source: deps
	scripts/sqlite-source.sh $(SQLITE_WIN_DIR)

build-win: deps sqlite-win-source
	cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPVAULT_FRONTEND=win32 \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DSNIPVAULT_SQLITE_SOURCE_DIR=$(CURDIR)/$(SQLITE_WIN_DIR)/sqlite3
	cmake --build build-win -j $(JOBS)

run: build
	@scripts/run.sh build/snipvault

# And, by clang, that no port's failure is dropped (GCC does not see it in a virtual call).
test-unit: build
	cd build && ctest --output-on-failure -j $(JOBS)
	python3 tests/tools/unused_results.py build/compile_commands.json

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-fuzz: deps
	tests/fuzz/run.sh 20

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPVAULT_FRONTEND=none \
	  -DSNIPVAULT_TESTS=OFF -DSNIPVAULT_BENCHMARKS=ON
	cmake --build build-bench -j $(JOBS)
	build-bench/benchmarks/WatcherBench
	build-bench/benchmarks/StorageBench
	build-bench/benchmarks/HistoryBench

# The suites of one copy, then two copies on two displays and two homes sharing one store.
test-e2e-linux: build
	tests/e2e/linux/run.sh build/snipvault
	tests/e2e/linux/shared_store.sh build/snipvault

# sway (and the GlobalShortcuts portal on a session bus of our own), KWin, the Plasma shell,
# mutter and GNOME Shell with the AppIndicator extension, headless, as an unprivileged user in
# private namespaces; a few minutes.
test-e2e-wayland: build deps-wayland
	tests/e2e/wayland/run.sh build/snipvault sway portal kwin plasma gnome gnome-shell

test-faults: build
	tests/faults/run.sh build/snipvault

# The Debian package of the Linux program, the installer and the zip of the Windows one, in
# */packages/.
package: build build-win
	cd build && cpack
	cd build-win && cpack
	cmake --build build-win --target installer

test-package: package
	tests/package/run.sh build/packages/snipvault_$(VERSION)-1_amd64.deb
	python3 tests/package/check_zip.py build-win/packages/snipvault-$(VERSION)-win32.zip
	tests/package/installer.sh build-win/packages/snipvault-$(VERSION)-setup.exe

# As root at 96 DPI, then as a standard user at 144 DPI with other programs in the way; then every
# save path in every store location, as root and as a standard user; then two prefixes sharing
# one store.
test-e2e-wine: build-win layout-tool
	tests/e2e/wine/run.sh build-win/snipvault.exe build/tools/layoutcentres
	tests/e2e/wine/users.sh build-win/snipvault.exe build/tools/layoutcentres
	tests/e2e/wine/crossing.sh build-win/snipvault.exe build/tools/layoutcentres
	tests/e2e/wine/shared.sh build-win/snipvault.exe build/tools/layoutcentres

test: deps
	$(MAKE) format-check
	$(MAKE) test-unit
	$(MAKE) test-asan
	$(MAKE) test-fuzz
	$(MAKE) test-e2e-linux
	$(MAKE) test-e2e-wayland
	$(MAKE) test-e2e-wine
	$(MAKE) test-faults
	$(MAKE) test-package

clean:
	rm -rf build build-asan build-win build-fuzz build-bench
