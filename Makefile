# make demo  - build convertmorv (Release) and convert the bundled sample design under build/demo/
# make test  - install what is missing, build with the tests, and run them all, also under ASan and UBSan
# make build - build convertmorv (Release) into build/release/; needs no GoogleTest

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/sanitize

# ctest does not show why a test was skipped; the skipping tests print a "skipped: <reason>" line,
# shown here from the log of the run.
show-skips = @grep -h '^skipped: ' $(1)/Testing/Temporary/LastTest.log 2>/dev/null | sort -u || true

.PHONY: all deps deps-test build test test-release test-sanitize demo format clean

all: build

deps:
	@scripts/install-deps.sh build

deps-test:
	@scripts/install-deps.sh test

# The tests are a build option (MORV_TESTS, off by default); the program alone needs no GoogleTest.
$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release

build: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS) --target convertmorv

test-release: deps-test build
	cmake -S . -B $(RELEASE) -DMORV_TESTS=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)
	$(call show-skips,$(RELEASE))

test-sanitize: deps-test
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON -DMORV_TESTS=ON >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)
	$(call show-skips,$(SANITIZE))

test: test-release test-sanitize

demo: build
	@scripts/demo.sh $(RELEASE)/convertmorv build/demo

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
