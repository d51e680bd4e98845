# make run   : install what is missing, build, start nelk from build/bin
# make test  : install what is missing, build, run every test (GUI tests under Xvfb)
# make bench : benchmarks, in a release build of their own
# make fuzz  : every fuzzer for FUZZ_SECONDS each, in a clang build of its own

BUILD ?= build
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

run: build
	cd $(BUILD)/bin && ASAN_OPTIONS=detect_leaks=0 ./nelk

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
	cmake --build build-fuzz -j $(JOBS)
	cmake --build build-fuzz --target fuzz

clean:
	rm -rf $(BUILD) build-bench build-fuzz
