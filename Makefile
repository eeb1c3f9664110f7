# Entry points: `make test` sets up a fresh machine, builds and runs the tests;
# `make play` builds the player, the packer and the demo presentation (no test, no benchmark) and
# plays the demo; `make fuzz` builds the fuzz targets with clang in a folder of their own and runs
# each for FUZZ_SECONDS.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test bench fuzz play clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# What playing needs: the player (orvanta), the packer (qsx_pack) and the demo package.
PLAY_TARGETS = orvanta qsx_pack demo_package

play: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(PLAY_TARGETS)
	./scripts/play $(BUILD_DIR)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.05; done

fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_C_COMPILER=clang \
	      -DCMAKE_CXX_COMPILER=clang++ -DORVANTA_FUZZ=ON -DORVANTA_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_DIR) --target fuzz_targets -j $(JOBS)
	./fuzz/run-fuzzers $(FUZZ_DIR)/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR)
