# The two set-up commands: `make run` and `make test`. Both install what is
# missing (scripts/install-deps.sh), then build with CMake presets.
.PHONY: all deps build run test test-release test-asan bench fuzz demo clean

JOBS ?= $(shell nproc)

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@./scripts/run.sh

demo: build
	@./scripts/demo.sh

test: test-release

test-release: build
	@ctest --preset release

bench: build
	@./scripts/bench.sh

clean:
	rm -rf build build-debug build-asan build-fuzz
