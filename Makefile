# The same steps as the scripts, for those who have make already:
# make run    sh scripts/run   (set-up, build the program, create the VUNO folders, start it)
# make test   sh scripts/test  (set-up, build program and tests, create the folders, run ctest)
# make bench  set-up with Google Benchmark, Release build of the benchmarks, run them
#             (each figure also as a multiple of the yardstick from the same run)
BUILD ?= build
CMAKE_FLAGS ?=
# Every benchmark three times, in random order, so that the yardstick is
# measured under the same load as the figures it divides.
BENCH_FLAGS ?= --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true

.PHONY: all deps build run test bench clean

all: build

deps:
	@sh scripts/setup-deps tests bench

build:
	@sh scripts/setup-deps tests
	cmake --preset default -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$${VUNO_JOBS:-$$(nproc)}

run:
	@VUNO_BUILD=$(BUILD) sh scripts/run

test:
	@VUNO_BUILD=$(BUILD) sh scripts/test $(CMAKE_FLAGS)

bench:
	@sh scripts/setup-deps bench
	cmake --preset bench -B $(BUILD)-bench
	cmake --build $(BUILD)-bench -j$${VUNO_JOBS:-$$(nproc)}
	./$(BUILD)-bench/vuno_bench $(BENCH_FLAGS) --benchmark_out=$(BUILD)-bench/bench.json --benchmark_out_format=json
	python3 bench/multiples.py $(BUILD)-bench/bench.json
	python3 bench/startup.py --binary $(BUILD)-bench/vuno

clean:
	rm -rf $(BUILD) $(BUILD)-bench build-sanitize build-v3
