# make run | make test | make bench -- each installs what is missing first.
BUILD_DIR    := build
CHECK_DIR    := build-check
ASAN_DIR     := build-asan
TSAN_DIR     := build-tsan
PACKAGE_DIR  := build-package
FUZZ_DIR     := build-fuzz
NOGUI_DIR    := build-nogui
WINDOWS_DIR  := build-windows
# qt6-translations-l10n gives Qt's own dialogs the window's language; ccache keeps
# rebuilds (make check after a change, another branch) short; help2man writes
# the manual pages; python3 sets the help file's time stamp; dbus-daemon gives the
# window's tests a session bus of their own (dbus-run-session); gettext compiles
# and checks the catalogs of the user texts, locales gives the tests a locale with
# a decimal comma, man-db renders the Chinese manual pages to check them; the rest
# check the desktop files and file type.
BUILD_DEPS   := cmake ninja-build g++ make pkgconf python3 libgtest-dev libbenchmark-dev qt6-base-dev libjpeg-dev fonts-wqy-microhei fp-utils \
                qt6-translations-l10n ccache gettext git locales man-db \
                help2man desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin dbus-daemon
# The file systems users keep files on, mounted by the tests: exFAT, NTFS and FAT
# through FUSE on images, SSHFS against a throwaway sshd on the loopback interface;
# libfuse3-dev builds the tests' own FUSE disk that loses what was not flushed.
FS_TEST_DEPS := fuse3 libfuse3-dev exfat-fuse exfatprogs ntfs-3g fusefat dosfstools sshfs openssh-server openssh-client
BENCH_DEPS   := openssl time coreutils bc
# The file managers whose right-click entries the file_manager tests run: the python
# bindings and introspection data of GNOME Files and Thunar, Nemo end to end on a
# virtual X server (xdotool types its keys), the windows read through the
# accessibility bus (python3-pyatspi).
FILE_MANAGER_DEPS := python3-nautilus gir1.2-nautilus-4.0 thunarx-python gir1.2-thunarx-3.0 nemo \
                python3-pyatspi at-spi2-core xvfb xauth xdotool
SCREENSHOT_DEPS := xvfb xauth xdotool adwaita-qt6
# CPack's DEB generator finds the libraries' packages with dpkg-shlibdeps and file;
# dpkg-buildflags gives Debian's hardening flags; lintian checks the result.
PACKAGE_DEPS := dpkg-dev file lintian
PACKAGE_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
# What the package installs; the tests are not built for it.
PACKAGE_TARGETS := quorvel quorvel-cli quorvel_help quorvel_installed_files
# The formatting check and make tidy.
LINT_DEPS    := clang-format clang-tidy
# libFuzzer comes with clang's runtime libraries.
FUZZ_DEPS    := clang libclang-rt-14-dev
FUZZ_TARGETS := file_head cli_options password_file
# Seconds per fuzz target; make test runs a short round.
FUZZ_SECONDS := 300
# The Windows build of the core, quorvel-cli, the window and its installer (nsis), and
# Wine to test them, the window on a virtual X server, the zip read back by unzip.
# locales: the sources of the Chinese and English locales the console tests run Wine in.
# osslsigncode signs the programs and checks signatures (openssl makes the tests'
# certificate); python3 writes the zip and the manifests, which the tests read with
# python3-yaml and check against the published schemas with python3-jsonschema;
# python3-lxml checks the Windows 11 menu's package against the MSIX schemas.
WINDOWS_DEPS := cmake ninja-build make g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 googletest \
                locales nsis xvfb xauth unzip osslsigncode openssl python3 python3-yaml python3-jsonschema \
                python3-lxml
# What windows-build builds; everything when empty.
WINDOWS_TARGETS :=
CONFIGURE    := cmake -G Ninja -S .

.PHONY: all deps build check test check-format nogui sanitize fuzz windows windows-build cp936-table run screenshot bench package reproducible format tidy clean powercut

all: build

deps:
	@scripts/install-deps.sh $(BUILD_DEPS) $(FS_TEST_DEPS)

build: deps
	@$(CONFIGURE) -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR)

# The developer's loop: the Debug build (warnings are errors) and every test but the
# slow large-file one and the file managers' (file_manager), as many at once as there
# are cores. No formatting check, sanitizer, fuzz or Windows leg: make test is the
# full gate.
check: deps
	@$(CONFIGURE) -B $(CHECK_DIR) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(CHECK_DIR)
	ctest --test-dir $(CHECK_DIR) --output-on-failure --label-exclude 'slow|file_manager' --parallel $$(nproc)

# The formatting check, make tidy, the whole suite, the build without the window,
# then again under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer (the slow large-file test runs once, in the plain build; the
# window tests skip ThreadSanitizer, which cannot see Qt's own uninstrumented
# locks; the file managers' tests run once, in the plain build), then a short round of
# every fuzz target, then the Windows build under Wine.
test: build check-format
	@$(MAKE) --no-print-directory tidy
	@scripts/install-deps.sh $(FILE_MANAGER_DEPS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure
	@$(MAKE) --no-print-directory nogui
	@$(MAKE) --no-print-directory sanitize
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20
	@$(MAKE) --no-print-directory windows

check-format:
	@scripts/install-deps.sh $(LINT_DEPS)
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

# The core, the CLI and their tests with the window switched off, as on a machine
# without Qt and libjpeg.
nogui: deps
	@$(CONFIGURE) -B $(NOGUI_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_GUI=OFF \
		-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON >/dev/null
	@cmake --build $(NOGUI_DIR)
	ctest --test-dir $(NOGUI_DIR) --output-on-failure --label-exclude slow

sanitize: deps
	@$(CONFIGURE) -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=address,undefined >/dev/null
	@cmake --build $(ASAN_DIR)
	ctest --test-dir $(ASAN_DIR) --output-on-failure --label-exclude 'slow|file_manager'
	@$(CONFIGURE) -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=thread >/dev/null
	@cmake --build $(TSAN_DIR)
	ctest --test-dir $(TSAN_DIR) --output-on-failure --label-exclude 'slow|gui|file_manager'

# The power-cut sweep with every policy over every case, the third policy at every
# point it can choose (make test runs the first two).
powercut: build
	QUORVEL_POWER_CUT=every ctest --test-dir $(BUILD_DIR) --output-on-failure --label-regex power_cut

# Each fuzz target for FUZZ_SECONDS from the seeds in fuzz/corpus. What it learns
# stays in $(FUZZ_DIR)/corpus; an input that breaks it lands in $(FUZZ_DIR)/crashes.
fuzz: deps
	@scripts/install-deps.sh $(FUZZ_DEPS)
	@$(CONFIGURE) -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQUORVEL_GUI=OFF -DQUORVEL_FUZZ=ON -DQUORVEL_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
	@cmake --build $(FUZZ_DIR) --target $(FUZZ_TARGETS:%=%_fuzz)
	@mkdir -p $(FUZZ_DIR)/crashes
	@for name in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$name; \
		echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
		$(FUZZ_DIR)/bin/$${name}_fuzz -max_total_time=$(FUZZ_SECONDS) \
			-artifact_prefix=$(FUZZ_DIR)/crashes/$$name- \
			$(FUZZ_DIR)/corpus/$$name fuzz/corpus/$$name >$(FUZZ_DIR)/$$name.log 2>&1 \
			|| { tail -n 60 $(FUZZ_DIR)/$$name.log; exit 1; }; \
		grep '^Done' $(FUZZ_DIR)/$$name.log; \
	done

# The core, quorvel-cli, the window quorvel.exe, the installer and the portable zip
# cross-built for 64-bit Windows (with the icon and about picture the Linux build
# draws), their tests run under Wine (in its own prefix, $(WINDOWS_DIR)/wine-prefix;
# the window in a Wine desktop on a virtual X server, the installer in prefixes of
# their own), and the byte-identity test against the Linux quorvel-cli. Signed when
# the environment names a certificate (docs/releases.md).
windows: windows-build
	ctest --test-dir $(WINDOWS_DIR) --output-on-failure --no-tests=error --parallel 2

windows-build: deps
	@scripts/install-deps.sh $(WINDOWS_DEPS)
	@$(CONFIGURE) -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) --target quorvel-cli quorvel_icons
	@$(CONFIGURE) -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DQUORVEL_LINUX_CLI=$(CURDIR)/$(BUILD_DIR)/bin/quorvel-cli \
		-DQUORVEL_WINDOWS_ICON=$(CURDIR)/$(BUILD_DIR)/icons/quorvel.ico \
		-DQUORVEL_ABOUT_PICTURE=$(CURDIR)/$(BUILD_DIR)/resources/about.jpg >/dev/null
	@cmake --build $(WINDOWS_DIR) $(WINDOWS_TARGETS:%=--target %)

# Windows' own code page 936, dumped under Wine, as the checked-in table
# platform/cp936/windows-cp936.tar.xz.
cp936-table: windows-build
	@mkdir -p $(WINDOWS_DIR)/cp936-dump
	cmake/wine-run.sh $(CURDIR)/$(WINDOWS_DIR)/wine-prefix $(WINDOWS_DIR)/tools/dump_cp936.exe \
		>$(WINDOWS_DIR)/cp936-dump/windows-cp936.txt
	tar -C $(WINDOWS_DIR)/cp936-dump --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 \
		-cJf platform/cp936/windows-cp936.tar.xz windows-cp936.txt

# Opens the window; ARGS passes a command line, e.g. ARGS="ENCRYPT a.txt b.txt".
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "No display to open the Quorvel window on: use $(BUILD_DIR)/bin/quorvel-cli, or make screenshot to see the window."; \
	else \
	  $(BUILD_DIR)/bin/quorvel $(ARGS); \
	fi

# The main window and the about window on a virtual X server, as PNG files, in
# Chinese, English and Traditional Chinese; then the same of the Windows build, as
# Wine draws them.
screenshot: build windows-build
	@scripts/install-deps.sh $(SCREENSHOT_DEPS)
	@scripts/screenshot.sh $(BUILD_DIR)/bin $(BUILD_DIR)/tools/grab_screen $(BUILD_DIR)/screenshots
	@LC_ALL=zh_CN.UTF-8 LOCPATH=$(CURDIR)/$(WINDOWS_DIR)/tests/locales \
		scripts/windows-screenshot.sh $(WINDOWS_DIR)/bin/quorvel.exe $(WINDOWS_DIR)/tools/open_about.exe \
		$(WINDOWS_DIR)/wine-window-prefix $(BUILD_DIR)/tools/grab_screen $(BUILD_DIR)/screenshots
	@LC_ALL=en_US.UTF-8 LOCPATH=$(CURDIR)/$(WINDOWS_DIR)/tests/locales \
		scripts/windows-screenshot.sh $(WINDOWS_DIR)/bin/quorvel.exe $(WINDOWS_DIR)/tools/open_about.exe \
		$(WINDOWS_DIR)/wine-window-prefix-en $(BUILD_DIR)/tools/grab_screen $(BUILD_DIR)/screenshots -en
	@LC_ALL=zh_TW.UTF-8 LOCPATH=$(CURDIR)/$(WINDOWS_DIR)/tests/locales \
		scripts/windows-screenshot.sh $(WINDOWS_DIR)/bin/quorvel.exe $(WINDOWS_DIR)/tools/open_about.exe \
		$(WINDOWS_DIR)/wine-window-prefix-zh_TW $(BUILD_DIR)/tools/grab_screen $(BUILD_DIR)/screenshots -zh_TW

bench: build
	@scripts/install-deps.sh $(BENCH_DEPS) $(SCREENSHOT_DEPS)
	$(BUILD_DIR)/bench/keystream_bench
	bench/whole_file.sh $(BUILD_DIR)/bin/quorvel-cli
	bench/window_startup.sh $(BUILD_DIR)/bin/quorvel
	bench/file_list.sh $(BUILD_DIR)/bin/quorvel-cli
	bench/long_list.sh $(BUILD_DIR)/bin/quorvel-cli
	bench/check.sh $(BUILD_DIR)/bin/quorvel-cli
	$(BUILD_DIR)/bench/window_batch_bench 1024

# The Debian package, built for /usr in its own directory with Debian's hardening
# flags (fortify, stack protector, relro, bindnow, PIE). Any lintian error or
# warning, or missing hardening, fails it. CPack gives the package's members the
# modes of its files on disk, so it runs under the usual umask whatever the caller's.
package: deps
	@scripts/install-deps.sh $(PACKAGE_DEPS)
	@$(CONFIGURE) -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DCMAKE_CXX_FLAGS="$$($(PACKAGE_FLAGS) CPPFLAGS) $$($(PACKAGE_FLAGS) CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
	@cmake --build $(PACKAGE_DIR) --target $(PACKAGE_TARGETS)
	@rm -f $(PACKAGE_DIR)/quorvel_*.deb
	@cd $(PACKAGE_DIR) && umask 022 && cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@cd $(PACKAGE_DIR) && lintian --pedantic --display-info --fail-on error,warning quorvel_*.deb >lintian.log 2>&1; \
		status=$$?; grep -v 'root privileges' lintian.log; \
		[ $$status -eq 0 ] && ! grep -q hardening-no- lintian.log \
		|| { echo "lintian does not accept the package"; exit 1; }
	@cd $(PACKAGE_DIR) && sha256sum quorvel_*.deb >SHA256SUMS
	@echo "Package: $$(ls $(CURDIR)/$(PACKAGE_DIR)/quorvel_*.deb), accepted by lintian --pedantic"
	@echo "Install it with: apt-get install $$(ls $(CURDIR)/$(PACKAGE_DIR)/quorvel_*.deb)"

# The release files (the Debian package, the Windows programs, installer, zip,
# checksums and manifests) built a second time from a copy of the checkout in a
# temporary folder, and compared byte for byte with this checkout's.
# Both builds stamp the time of the commit they start from.
reproducible: export SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct)
reproducible: package windows-build
	@scripts/reproducible.sh $(PACKAGE_DIR) $(WINDOWS_DIR)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The checks and naming rules of .clang-tidy over the core, the CLI and the window's
# logic, with the plain build's compile commands (so without the Windows twins and
# the Windows-only table dumper), two files at a time.
TIDY_SOURCES = $$(git ls-files 'platform/*.cpp' 'log/*.cpp' 'engine/*.cpp' 'worker/*.cpp' 'cli/*.cpp' \
		'windowlogic/*.cpp' ':!:*/windows/*' ':!:platform/cp936/*')
tidy: build
	@scripts/install-deps.sh $(LINT_DEPS)
	@echo "clang-tidy over the core, the CLI and the window's logic"
	@printf '%s\n' $(TIDY_SOURCES) | xargs -P $$(nproc) -n 4 clang-tidy -p $(BUILD_DIR) --quiet

clean:
	rm -rf $(BUILD_DIR) $(CHECK_DIR) $(ASAN_DIR) $(TSAN_DIR) $(PACKAGE_DIR) $(FUZZ_DIR) $(NOGUI_DIR) $(WINDOWS_DIR)
