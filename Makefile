# make run | make test | make bench -- each installs what is missing first.
BUILD_DIR    := build
ASAN_DIR     := build-asan
TSAN_DIR     := build-tsan
PACKAGE_DIR  := build-package
BUILD_DEPS   := cmake ninja-build g++ make pkgconf libgtest-dev libbenchmark-dev qt6-base-dev libjpeg-dev fonts-wqy-microhei fp-utils desktop-file-utils
BENCH_DEPS   := openssl time coreutils bc
# CPack's DEB generator finds the libraries' packages with dpkg-shlibdeps and file.
PACKAGE_DEPS := dpkg-dev file
CONFIGURE    := cmake -G Ninja -S .

.PHONY: all deps build test sanitize run bench package format clean

all: build

deps:
	@scripts/install-deps.sh $(BUILD_DEPS)

build: deps
	@$(CONFIGURE) -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR)

# The whole suite, then again under AddressSanitizer with UndefinedBehaviorSanitizer
# and under ThreadSanitizer (the slow large-file test runs once, in the plain build).
test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure
	@$(MAKE) --no-print-directory sanitize

sanitize: deps
	@$(CONFIGURE) -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=address,undefined >/dev/null
	@cmake --build $(ASAN_DIR)
	ctest --test-dir $(ASAN_DIR) --output-on-failure --label-exclude slow
	@$(CONFIGURE) -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=thread >/dev/null
	@cmake --build $(TSAN_DIR)
	ctest --test-dir $(TSAN_DIR) --output-on-failure --label-exclude slow

run: build
	@echo "The Quorvel window is not built yet. The command-line tool is ready:"
	@echo "  $(BUILD_DIR)/bin/quorvel-cli --help"

bench: build
	@scripts/install-deps.sh $(BENCH_DEPS)
	$(BUILD_DIR)/bench/keystream_bench
	bench/whole_file.sh $(BUILD_DIR)/bin/quorvel-cli

# The Debian package, built for /usr in its own directory.
package: deps
	@scripts/install-deps.sh $(PACKAGE_DEPS)
	@$(CONFIGURE) -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build $(PACKAGE_DIR)
	@rm -f $(PACKAGE_DIR)/quorvel_*.deb
	@cd $(PACKAGE_DIR) && cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@echo "Package: $$(ls $(CURDIR)/$(PACKAGE_DIR)/quorvel_*.deb)"
	@echo "Install it with: apt-get install $$(ls $(CURDIR)/$(PACKAGE_DIR)/quorvel_*.deb)"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(PACKAGE_DIR)
