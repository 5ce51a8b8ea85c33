# make run | make test | make bench -- each installs what is missing first.
BUILD_DIR    := build
ASAN_DIR     := build-asan
TSAN_DIR     := build-tsan
BUILD_DEPS   := cmake ninja-build g++ make pkgconf libgtest-dev libbenchmark-dev qt6-base-dev libjpeg-dev fonts-wqy-microhei fp-utils
BENCH_DEPS   := openssl time coreutils bc
CONFIGURE    := cmake -G Ninja -S .

.PHONY: all deps build test sanitize run bench format clean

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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR)
