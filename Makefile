# The two everyday commands are `make run` and `make test`; see README.md.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test check fuzz clang-build bench format format-check tidy clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVADREL_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./scripts/run-player.sh $(BUILD_DIR)

test: build
	@./scripts/run-tests.sh $(BUILD_DIR)
	@./scripts/run-fuzz.sh $(BUILD_DIR)-fuzz

# The checks CI runs after the tests: formatting, the clang build and clang-tidy.
check: format-check clang-build tidy

fuzz: deps
	@./scripts/run-fuzz.sh $(BUILD_DIR)-fuzz

# The whole tree built with clang, warnings as errors.
clang-build: deps
	@./scripts/run-clang-build.sh $(BUILD_DIR)-clang

bench: deps
	@cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVADREL_BUILD_BENCH=ON -DVADREL_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_DIR)-bench -j $(JOBS)
	@./scripts/run-bench.sh $(BUILD_DIR)-bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	@./scripts/check-format.sh

tidy: build
	@JOBS=$(JOBS) ./scripts/run-tidy.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-fuzz $(BUILD_DIR)-clang
