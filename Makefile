# Thin wrapper over the CMake presets: `make run` and `make test` do the whole set-up.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build run test asan bench soak fuzz fuzz-run clean web serve-web test-web

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	./build/zorvex $(ARGS)

test: build web
	@ctest --preset default -j $(JOBS)
	@$(MAKE) --no-print-directory test-web

# The browser build: toolchain, libraries from Debian's sources (built once per build tree), the site.
web:
	@JOBS=$(JOBS) bash scripts/web-deps.sh
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

serve-web: web
	@python3 scripts/serve-web.py build-web $(or $(PORT),8030)

# The browser tests: Debian's Chromium on an emulated phone, against the site served on loopback.
test-web: web
	@cd tests/web && ZORVEX_SITE=$(CURDIR)/build-web node --test --test-concurrency=1 *.test.mjs

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The autopilot through every mode and location under ASan/UBSan (SOAK_SECONDS, default 1800).
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target zorvex
	@bash scripts/soak.sh build-asan/zorvex $(SOAK_SECONDS)

# libFuzzer targets, built with clang; `make fuzz-run` runs each for FUZZ_SECONDS (default 30).
fuzz: deps
	@bash scripts/fuzz.sh build

fuzz-run: deps
	@bash scripts/fuzz.sh run $(FUZZ_SECONDS)

bench: build
	@./build/zorvex_bench $(ARGS)

clean:
	rm -rf build build-asan build-fuzz build-web
