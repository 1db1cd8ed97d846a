# The two set-up commands: `make run` and `make test`. Both install what is
# missing (scripts/install-deps.sh), then build with CMake presets.
#
# `make test` is what CI runs: the release suite (which also builds the
# Debian package from the release tree and checks it, ctest label
# `package`), the same suite under AddressSanitizer +
# UndefinedBehaviorSanitizer, and a short run of every fuzz target. `make fuzz` runs the fuzz targets for longer
# (FUZZ_SECONDS per target); what they find goes to FUZZ_WORK, never into
# the seed corpora in fuzz/corpus/.
.PHONY: all deps build run test test-release test-asan bench fuzz fuzz-smoke fuzz-build check-hardening demo package clean

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
FUZZ_SMOKE_SECONDS ?= 30
FUZZ_WORK ?= build-fuzz/work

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

test: test-release test-asan fuzz-smoke

test-release: build
	@ctest --preset release
	@./scripts/check-hardening.sh build/bin

check-hardening: build
	@./scripts/check-hardening.sh build/bin

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	@./scripts/fuzz.sh build-fuzz/bin $(FUZZ_SECONDS) $(FUZZ_WORK)

fuzz-smoke: fuzz-build
	@./scripts/fuzz.sh build-fuzz/bin $(FUZZ_SMOKE_SECONDS) $(FUZZ_WORK)

# build/fadewise_<version>_<arch>.deb from the release tree.
package: build
	@cd build && cpack -G DEB

bench: build
	@./scripts/bench.sh

clean:
	rm -rf build build-debug build-asan build-fuzz
