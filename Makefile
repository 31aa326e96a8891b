# `make run` builds and starts Horavel in the current directory (its data.tlg lives
# there); `make test` builds and runs every test, in a Release build and again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Both install what is
# missing first.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= 2
# CI builds with every compiler warning an error and checks the formatting first.
WERROR ?= $(if $(CI),ON,OFF)
FUZZ_SECONDS ?= 1800

# Findings of either sanitizer fail the test that meets them; leaks of system
# libraries that live until exit are not ours to mend.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

.PHONY: all deps configure build run test test-release test-sanitize bench shots fuzz package format \
	format-check lint clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHORAVEL_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/src/host/horavel

test: $(if $(CI),format-check) test-release test-sanitize

test-release: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite under the sanitizers, with warnings as errors in CI as in the Release
# build; the fuzzing run is the Release build's.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Release -DHORAVEL_SANITIZE=ON \
		-DHORAVEL_BENCH=OFF -DHORAVEL_FUZZ=OFF -DHORAVEL_WERROR=$(WERROR) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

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

# clang-tidy's bug-prone and performance checks (.clang-tidy) over every source in src/.
lint: configure
	@run-clang-tidy -quiet -j $(JOBS) -p $(BUILD) '$(CURDIR)/src/' 2>/dev/null

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
