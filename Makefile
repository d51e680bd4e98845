# make run   : install what is missing, build an optimised program folder in build-run/, start nelk
# make test  : install what is missing, build with sanitizers in build/, run every test (GUI tests under Xvfb)
# make bench : benchmarks, in a release build of their own
# make fuzz  : every fuzzer for FUZZ_SECONDS each, in a clang build of its own

BUILD ?= build
RUN_BUILD ?= build-run
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all setup build run test bench fuzz clean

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

test: build
	xvfb-run -a -s "-screen 0 1600x1200x24" ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD) $(RUN_BUILD) build-bench build-fuzz
