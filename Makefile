# make run   : install what is missing, build an optimised program folder in build-run/, start nelk
# make test  : install what is missing, build with sanitizers in build/ and optimised (as make run ships)
#              in build-release/, the two at once; run every test in both, the two suites at once, each
#              on a virtual X display of its own (Xvfb) for the GUI tests
# make bench : benchmarks, in a release build of their own
# make fuzz  : every fuzzer for FUZZ_SECONDS each, in a clang build of its own

BUILD ?= build
RUN_BUILD ?= build-run
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
# Compiles go through ccache where it is installed.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
CMAKE_FLAGS += -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif

.PHONY: all setup build build-release run test suite-sanitized suite-release bench fuzz clean

all: build

setup:
	@tools/setup-debian.sh

build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNELK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: setup
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNELK_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(RUN_BUILD) -j $(JOBS)
	cd $(RUN_BUILD)/bin && ./nelk

# The tree make run ships, with its tests.
build-release: setup
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# Both trees build at once, then both suites run at once; each suite's output
# comes whole when it ends.
test: setup
	$(MAKE) --no-print-directory -j2 build build-release
	$(MAKE) --no-print-directory -j2 --output-sync=target suite-sanitized suite-release

suite-sanitized:
	tests/support/virtual_display.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

suite-release:
	tests/support/virtual_display.sh ctest --test-dir $(RELEASE_BUILD) --output-on-failure -j $(JOBS)

bench:
	@tools/setup-debian.sh bench
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNELK_TESTS=OFF -DNELK_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench --target bench

fuzz:
	@tools/setup-debian.sh fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DNELK_TESTS=OFF -DNELK_FUZZ=ON -DNELK_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	cmake --build build-fuzz --target fuzz

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(RELEASE_BUILD) build-bench build-fuzz
