# Thin wrapper over the CMake presets: `make run` and `make test` do the whole set-up.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build run test asan bench clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	./build/zorvex $(ARGS)

test: build
	@ctest --preset default -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: build
	@./build/zorvex_bench $(ARGS)

clean:
	rm -rf build build-asan
