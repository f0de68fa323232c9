JOBS ?= $(shell nproc)
BUILD_PACKAGES := g++ cmake ninja-build ccache lld libgtest-dev libgmock-dev libbenchmark-dev
CHECK_PACKAGES := clang-format-19 clang-tidy-19
SOURCES = $(shell find src sim examples tests bench -name '*.h' -o -name '*.cpp')

.PHONY: test run bench bench-smoke check check-format check-tidy check-sanitize format clean
.NOTPARALLEL:

test: configure-release
	cmake --build build/release -j $(JOBS)
	ctest --test-dir build/release -j $(JOBS) --output-on-failure --no-tests=error

run: configure-release
	@cmake --build build/release -j $(JOBS) --target vornrun
	@build/release/sim/vornrun

bench bench-smoke: configure-release
	cmake --build build/release -j $(JOBS) --target vornbench
	build/release/bench/vornbench $(if $(findstring smoke,$@),--smoke)

check: check-format check-tidy check-sanitize

check-format: check-packages
	@clang-format-19 --dry-run --Werror $(SOURCES)

check-tidy: check-packages configure-release
	find src sim -name '*.cpp' | xargs -n 1 -P $(JOBS) clang-tidy-19 -p build/release --quiet 2>/dev/null

check-sanitize: configure-sanitize
	cmake --build build/sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize -j $(JOBS) --output-on-failure --no-tests=error

format: check-packages
	@clang-format-19 -i $(SOURCES)

clean:
	rm -rf build

check-packages:
	@tools/need-packages $(CHECK_PACKAGES)

configure-%:
	@tools/need-packages $(BUILD_PACKAGES)
	@cmake --preset $* --log-level=WARNING >/dev/null
