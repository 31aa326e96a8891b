# `make run` builds and starts Horavel in the current directory (its data.tlg lives
# there); `make test` builds and runs every test, in a Release build and again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Both install what is
# missing first.
#
# The builds are CMakePresets.json's: `release` in build/ and `asan` in build-sanitize/,
# with their build types, options, parallel jobs and the sanitizers' run-time settings.
# Only what the presets cannot know is set here.
BUILD = build
# CI builds with every compiler warning an error and checks the formatting first.
WERROR ?= $(if $(CI),ON,OFF)
# Parallel jobs instead of the presets' (JOBS=4), for the build, the tests and lint.
JOBS ?=
FUZZ_SECONDS ?= 1800

jobs = $(if $(JOBS),-j $(JOBS))

.PHONY: all deps configure build run test test-release test-sanitize bench shots fuzz package format \
	format-check lint clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake --preset release -DHORAVEL_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build --preset release $(jobs)

run: build
	@$(BUILD)/src/host/horavel

test: $(if $(CI),format-check) test-release test-sanitize

test-release: build
	@ctest --preset release $(jobs)

# The same suite under the sanitizers (the asan preset, which also sets their run-time
# options), with warnings as errors in CI as in the Release build; the fuzzing run is
# the Release build's.
test-sanitize: deps
	@cmake --preset asan -DHORAVEL_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset asan $(jobs)
	@ctest --preset asan $(jobs)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	@bench/whole_process.py $(BUILD)

shots: build
	@$(BUILD)/tools/screenshots/horavel_shots shots

# A long fuzzing run of the data layer (FUZZ_SECONDS, half an hour by default); a
# failing input is kept in fuzz-findings/.
fuzz: build
	@tests/fuzz/fuzz.sh $(BUILD)/tests/fuzz/clang/fuzz_data tests/fuzz/corpus $(FUZZ_SECONDS) fuzz-findings

# The Debian package (CPack): $(BUILD)/horavel_<version>_<architecture>.deb.
package: build
	@cd $(BUILD) && cpack -G DEB

# Formats every C++ file with the checked-in .clang-format.
format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, listing the places, when a C++ file is not formatted as `make format` would.
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# clang-tidy's bug-prone and performance checks (.clang-tidy) over every source in src/:
# shows what it finds, and fails when it finds anything or cannot check a file.
lint: configure
	@scripts/lint $(BUILD) $(JOBS)

clean:
	rm -rf build build-sanitize
