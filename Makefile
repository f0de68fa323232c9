JOBS ?= $(shell nproc)
BUILD_PACKAGES := g++ cmake ninja-build ccache lld libgtest-dev libgmock-dev libbenchmark-dev
CHECK_PACKAGES := clang-format-19 clang-tidy-19
FUZZ_PACKAGES := clang-16 libclang-rt-16-dev
# The bench counts each step under callgrind; its smoke run needs none.
BENCH_PACKAGES := valgrind
# Each target with the number of inputs that it tries after its regression inputs: with the fixed seed, every
# run tries the same ones, in about a minute each.
FUZZ_TARGETS := requests:300 restart:40
FUZZ_SECONDS ?= 120
SOURCES = $(shell find src sim examples tests bench fuzz -name '*.h' -o -name '*.cpp')

.PHONY: test run bench bench-smoke check check-format check-tidy check-sanitize fuzz format clean
.NOTPARALLEL:

test: configure-release
	cmake --build build/release -j $(JOBS)
	ctest --test-dir build/release -j $(JOBS) --output-on-failure --no-tests=error

run: configure-release
	@cmake --build build/release -j $(JOBS) --target vornrun
	@build/release/sim/vornrun

# Valgrind comes before the configuration, which looks for its header.
bench: bench-packages configure-release
	cmake --build build/release -j $(JOBS) --target vornbench
	build/release/bench/vornbench --jobs=$(JOBS)

bench-smoke: configure-release
	cmake --build build/release -j $(JOBS) --target vornbench
	build/release/bench/vornbench --smoke

check: check-format check-tidy check-sanitize

check-format: check-packages
	@clang-format-19 --dry-run --Werror $(SOURCES)

check-tidy: check-packages configure-release
	find src sim -name '*.cpp' | xargs -n 1 -P $(JOBS) clang-tidy-19 -p build/release --quiet 2>/dev/null

check-sanitize: configure-sanitize
	cmake --build build/sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize -j $(JOBS) --output-on-failure --no-tests=error

# Each target first over the inputs that it has found faults with, then for a fixed time from a fixed seed.
fuzz: fuzz-packages configure-fuzz
	cmake --build build/fuzz -j $(JOBS) $(foreach t,$(FUZZ_TARGETS),--target fuzz-$(firstword $(subst :, ,$(t))))
	@for entry in $(FUZZ_TARGETS); do \
	  target=$${entry%%:*} runs=$${entry##*:} && \
	  rm -rf build/fuzz/corpus/$$target && mkdir -p build/fuzz/corpus/$$target build/fuzz/found/$$target && \
	  build/fuzz/fuzz/fuzz-$$target -artifact_prefix=build/fuzz/found/$$target/ fuzz/$$target/* && \
	  build/fuzz/fuzz/fuzz-$$target -seed=1 -runs=$$runs -max_total_time=$(FUZZ_SECONDS) -timeout=20 \
	    -print_final_stats=1 -artifact_prefix=build/fuzz/found/$$target/ build/fuzz/corpus/$$target fuzz/$$target \
	    || exit 1; \
	done

format: check-packages
	@clang-format-19 -i $(SOURCES)

clean:
	rm -rf build

check-packages:
	@tools/need-packages $(CHECK_PACKAGES)

fuzz-packages:
	@tools/need-packages $(FUZZ_PACKAGES)

bench-packages:
	@tools/need-packages $(BENCH_PACKAGES)

configure-%:
	@tools/need-packages $(BUILD_PACKAGES)
	@cmake --preset $* --log-level=WARNING >/dev/null
