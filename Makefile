# make run    installs what is missing, builds, and starts the program (ZEL_LANG=en|ru) on the demo project
# make test   installs what is missing, builds both programs and every test, and runs them all:
#             core and GUI tests (under Xvfb), then the core tests again with ASan and UBSan, then
#             make tsan; and everything but the benchmarks is built with clang as well, for its warnings
# make tsan   the core tests of the threaded modules (the pool, coverage and line of sight, region
#             analyses, station load, traces) under ThreadSanitizer (clang), at 1, 2 and 8 threads
# make bench  builds and runs the benchmarks (those that paint through the toolkit under Xvfb)
# make format formats every source file with the house style (.clang-format)
SHELL := /bin/bash
BUILD ?= build
ASAN_BUILD ?= $(BUILD)/asan
FUZZ_BUILD ?= $(BUILD)/fuzz
TSAN_BUILD ?= $(BUILD)/tsan
CLANG_BUILD ?= $(BUILD)/clang
FUZZ_SECONDS ?= 60
ZEL_LANG ?= en
DEMO ?= $(BUILD)/demo/Projects/demo/demo.pro
JOBS ?= $(shell nproc)

# wx decodes argv and file names in the locale of the process start.
export LC_ALL := C.UTF-8
export NO_AT_BRIDGE := 1
export DEBIAN_FRONTEND := noninteractive

PACKAGES := g++ make cmake ninja-build pkg-config ccache git ca-certificates \
            libwxgtk3.2-dev libcairo2-dev libpango1.0-dev libproj-dev libgtest-dev libbenchmark-dev gettext \
            xvfb xauth fonts-dejavu-core clang-14 libclang-rt-14-dev clang-format gdal-bin locales
# locales: the tests that show numbers ignore a Russian desktop's decimal comma make ru_RU.UTF-8
# from its sources in a folder of their own, so the system's locales are left as they are.
XRUN := xvfb-run -a -s "-screen 0 1600x1200x24"

.PHONY: deps configure build run test asan tsan tsan-build fuzz fuzz-build clang bench bench-deps clean format format-check
SOURCE_DIRS := platform services map equipment model propagation links areas app tests bench tools resources
SOURCES = $(shell find $(wildcard $(SOURCE_DIRS)) -name '*.cpp' -o -name '*.h')
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -z "$$missing" ]; then exit 0; fi; \
	echo "Installing:" $$missing; \
	if [ "$$(id -u)" = 0 ]; then sudo=; \
	elif command -v sudo >/dev/null; then sudo="sudo -E"; \
	else echo "Not root and no sudo: as root run: apt-get install $$missing" >&2; exit 1; fi; \
	$$sudo apt-get update -q && $$sudo apt-get install -y -q --no-install-recommends $$missing

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(FUZZ_BUILD)/build.ninja:
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZEL_FUZZ=ON -DZEL_GUI=OFF -DZEL_BENCH=OFF -DZEL_TESTS=OFF

# Built for its warnings only (-Werror), nothing run: no optimisation, which makes it quicker.
$(CLANG_BUILD)/build.ninja:
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE= -DZEL_BENCH=OFF

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DZEL_GUI=OFF -DZEL_BENCH=OFF

$(TSAN_BUILD)/build.ninja:
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSANITIZE_THREAD=ON -DZEL_GUI=OFF -DZEL_BENCH=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display to show the program on (DISPLAY is not set)" >&2; exit 1; fi
	@prog=$(BUILD)/$(ZEL_LANG)/zel2_64; \
	if [ ! -x $$prog ]; then echo "make run: ZEL_LANG must be en or ru" >&2; exit 1; fi; \
	demo="$(abspath $(DEMO))"; cd $(BUILD)/$(ZEL_LANG) && \
	if [ -f "$$demo" ]; then exec ./zel2_64 "$$demo"; else exec ./zel2_64; fi

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

tsan-build: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS)

# Any report of ThreadSanitizer fails its test (tools/tsan.supp: third-party libraries only).
tsan: tsan-build
	cd $(TSAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L tsan

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

clang: deps $(CLANG_BUILD)/build.ninja
	cmake --build $(CLANG_BUILD) -j $(JOBS)

# Every file reader under libFuzzer with ASan and UBSan, FUZZ_SECONDS each.
fuzz: fuzz-build
	cd $(FUZZ_BUILD) && cmake -DFUZZ_SECONDS=$(FUZZ_SECONDS) . >/dev/null && ctest --output-on-failure -j $(JOBS)

format: deps
	clang-format -i $(SOURCES)

# Fails, naming the files, when a source file is not in the house style.
format-check: deps
	@bad=$$(clang-format --dry-run --Werror $(SOURCES) 2>&1 | grep ': error: ' | cut -d: -f1 | sort -u); \
	if [ -n "$$bad" ]; then echo "Not in the house style (make format fixes them):" $$bad >&2; exit 1; fi

test: format-check build asan fuzz-build tsan-build clang
	cd $(BUILD) && $(XRUN) ctest --output-on-failure -j $(JOBS)
	cd $(FUZZ_BUILD) && cmake -DFUZZ_SECONDS=10 . >/dev/null && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory tsan

# The benchmarks also compare with GDAL's viewshed: its development files are installed first
# (only the benchmark program links GDAL).
BENCH_PACKAGES := libgdal-dev
bench-deps: deps
	@missing=$$(for p in $(BENCH_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -z "$$missing" ]; then exit 0; fi; \
	echo "Installing:" $$missing; \
	if [ "$$(id -u)" = 0 ]; then sudo=; \
	elif command -v sudo >/dev/null; then sudo="sudo -E"; \
	else echo "Not root and no sudo: as root run: apt-get install $$missing" >&2; exit 1; fi; \
	$$sudo apt-get update -q && $$sudo apt-get install -y -q --no-install-recommends $$missing

# The benchmarks that paint through the window toolkit (zel_bench_ui) need a display: Xvfb.
bench: bench-deps $(BUILD)/build.ninja
	cmake $(BUILD) >/dev/null  # a build configured before GDAL was installed finds it now
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/zel_bench
	$(XRUN) $(BUILD)/zel_bench_ui

clean:
	rm -rf $(BUILD)
