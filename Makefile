# make run   installs what is missing, builds, creates the VUNO folders and starts the program
# make test  the same set-up, then the whole test suite
BUILD ?= build
CMAKE_FLAGS ?=
VUNO_ROOT := $(if $(VUNO_HOME),$(VUNO_HOME),$(HOME)/VUNO)

.PHONY: all deps build folders run test bench clean

all: build

deps:
	@./scripts/setup-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$$(nproc)

folders:
	mkdir -p "$(VUNO_ROOT)/PROT" "$(VUNO_ROOT)/LIB"

run: build folders
	./$(BUILD)/vuno

test: build folders
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVUNO_BENCH=ON
	cmake --build $(BUILD)-bench -j$$(nproc)
	./$(BUILD)-bench/vuno_bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench build-sanitize
