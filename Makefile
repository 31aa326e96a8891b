# `make run` builds and starts Horavel in the current directory (its data.tlg lives
# there); `make test` builds and runs every test. Both install what is missing first.
BUILD ?= build
JOBS ?= 2

.PHONY: all deps configure build run test bench shots clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/src/host/horavel

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

shots: build
	@$(BUILD)/tools/screenshots/horavel_shots shots

clean:
	rm -rf $(BUILD)
