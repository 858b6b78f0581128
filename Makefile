# make demo    - build convertmorv (Release) and convert the bundled sample design under build/demo/
# make test    - install what is missing, build with the tests, and run them all, also under ASan and UBSan
#                (and the side-by-side levels under TSan)
# make build   - build convertmorv (Release) into build/release/; needs no GoogleTest
# make windows - cross-build build/windows/convertmorv.exe with MinGW-w64
# make dist    - the release archives and the Debian package in build/dist/ (CPack): the Windows zip,
#                the Linux tar.gz and the .deb with its manual page
# make fuzz    - libFuzzer sessions of the three fuzz targets, FUZZ_SECONDS each (default 60; clang)
# make stress  - the limits at full size: huge tokens, objects, levels, item lists, a 2 GB design
# make web     - build the WebAssembly converter and its page into build/web/, and the page as one
#                file that opens from disk, build/web/convertmorv.html
# make bench   - time whole conversions against RapidJSON (two ways) and simdjson on synthetic designs
#                (about 9 minutes, 3 more the first time; 6 GB of disk under build/bench/); bench/run.sh
#                --shapes databases --sizes 100 times one design (bench/run.py --help)
# make bench-web - time the WebAssembly build under other compile and link settings against today's
#                on a 50 MB design, in the page's worker and under Node (bench/web.sh; a few minutes)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/sanitize
WINDOWS := build/windows
THREADS := build/threads
PACKAGE := build/package
DIST := build/dist
WEB_PAGE := build/web/convertmorv.html

# ctest does not show why a test was skipped: a "skipped: <test>: <why>" line for each, from its log.
show-skips = @scripts/ctest-skips.sh $(1)

.PHONY: all deps deps-test build test test-release test-sanitize test-windows test-fuzz test-web test-threads windows web \
  fuzz stress demo bench bench-web format clean dist test-dist

FUZZ_SECONDS ?= 60

all: build

deps:
	@scripts/install-deps.sh build

deps-test:
	@scripts/install-deps.sh test

# The tests are a build option (MORV_TESTS, off by default); the program alone needs no GoogleTest.
$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release

$(WINDOWS)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DMORV_PLATFORM=windows -DMORV_TESTS=OFF

build: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS) --target convertmorv

# A test that hangs fails after ten minutes (the longest takes about a minute under the sanitizers).
test-release: deps-test build
	cmake -S . -B $(RELEASE) -DMORV_TESTS=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && ctest --output-on-failure --timeout 600 -j $(JOBS)
	$(call show-skips,$(RELEASE))

test-sanitize: deps-test
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON -DMORV_TESTS=ON >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --timeout 600 -j $(JOBS)
	$(call show-skips,$(SANITIZE))

windows:
	@scripts/install-deps.sh windows
	$(MAKE) --no-print-directory $(WINDOWS)/CMakeCache.txt
	cmake --build $(WINDOWS) -j $(JOBS)

# The Windows build under Wine against the Linux build, and its --watch; skipped where the packages
# are missing and cannot be installed (not root).
test-windows: build
	@status=0; scripts/install-deps.sh windows || status=$$?; \
	if [ $$status -eq 3 ]; then echo "skipped: windows: MinGW-w64 or Wine missing"; exit 0; fi; \
	[ $$status -eq 0 ] && $(MAKE) --no-print-directory windows && \
	  cmake --build $(WINDOWS) --target start_without && \
	  scripts/test-windows.sh $(RELEASE)/convertmorv $(WINDOWS)/convertmorv.exe $(WINDOWS)/start_without.exe && \
	  scripts/test-windows-watch.sh $(RELEASE)/convertmorv $(WINDOWS)/convertmorv.exe

# The artifacts of a release, by CPack (cmake/dist.cmake): the Windows zip takes the .exe of
# `make windows` and the single-file page of `make web` (told when it is missing, and left out), the
# Linux tar.gz and the .deb a statically linked program and its manual page (help2man).
dist:
	@scripts/install-deps.sh dist
	@$(MAKE) --no-print-directory windows
	cmake -S . -B $(PACKAGE) -DCMAKE_BUILD_TYPE=Release -DMORV_DIST=ON -DMORV_WINDOWS_EXE=$(CURDIR)/$(WINDOWS)/convertmorv.exe \
	  -DMORV_WEB_PAGE=$(CURDIR)/$(WEB_PAGE) >/dev/null
	cmake --build $(PACKAGE) -j $(JOBS)
	rm -rf $(DIST)
	cd $(PACKAGE) && cpack -G "ZIP;TGZ;DEB" -B $(CURDIR)/$(DIST) >/dev/null
	@rm -rf $(DIST)/_CPack_Packages
	@echo "make dist: in $(DIST)/:" && ls -1 $(DIST) | sed 's/^/  /'
	@[ -f $(WEB_PAGE) ] || echo "make dist: $(WEB_PAGE) is missing, so the Windows zip holds no page: make it with 'make web', then run 'make dist' again" >&2

# The artifacts listed against what they must hold, the Linux program's linking, and the .deb
# installed, run on the sample and removed (as root); skipped where the packages are missing and
# cannot be installed (not root).
test-dist:
	@status=0; scripts/install-deps.sh dist && scripts/install-deps.sh windows || status=$$?; \
	if [ $$status -eq 3 ]; then echo "skipped: dist: help2man, dpkg-dev, unzip or MinGW-w64 missing"; exit 0; fi; \
	[ $$status -eq 0 ] && $(MAKE) --no-print-directory dist && scripts/test-dist.sh $(DIST) $(WEB_PAGE)

# A short session of every fuzz target, so each run of the tests fuzzes a little.
test-fuzz:
	@scripts/install-deps.sh fuzz
	JOBS=$(JOBS) scripts/fuzz.sh 20

web:
	@scripts/install-deps.sh web
	@scripts/build-web.sh $(JOBS)

# The page in Chromium and the Node entry against the native build; skipped where the tools are
# missing and cannot be installed (not root).
test-web: build
	@scripts/test-web.sh $(JOBS)

# Levels converted side by side, under ThreadSanitizer: every test design with 1 and with 8 jobs,
# and one cut short during the run; the parts of designs read ahead of the parse by helper threads,
# and the parts' trees had while the parse goes on; and the task runner they all run on.
test-threads: deps-test
	cmake -S . -B $(THREADS) -DCMAKE_BUILD_TYPE=Debug -DMORV_TESTS=ON -DCMAKE_CXX_FLAGS="-fsanitize=thread -g" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
	cmake --build $(THREADS) -j $(JOBS) --target convertmorv morv_driver_tests morv_json_tests morv_textdb_tests \
	  morv_core_tests
	TSAN_OPTIONS=halt_on_error=1 $(THREADS)/tests/morv_driver_tests --gtest_filter='Jobs.*:DesignCut.*'
	TSAN_OPTIONS=halt_on_error=1 $(THREADS)/tests/morv_textdb_tests --gtest_filter='ItemsJobs.*:SharedItemCatalog.*'
	TSAN_OPTIONS=halt_on_error=1 $(THREADS)/tests/morv_json_tests --gtest_filter='*ReaderComparison.ReadAhead*:*ReaderComparison.ThePartsAsTheParse*:ReadAheadRule.*'
	TSAN_OPTIONS=halt_on_error=1 $(THREADS)/tests/morv_core_tests --gtest_filter='TaskRunner.*' --gtest_repeat=20

# The groups one after the other, each one's output kept in build/test-logs/; the last line says
# which passed and how much they ran, which were skipped and why, and which failed.
test:
	@MAKE='$(MAKE)' scripts/test-all.sh release sanitize threads windows fuzz web dist

stress: deps-test build
	cmake -S . -B $(RELEASE) -DMORV_TESTS=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target morv_limits_tests
	MORV_STRESS=1 $(RELEASE)/tests/morv_limits_tests

fuzz:
	@scripts/install-deps.sh fuzz
	JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_SECONDS)

demo: build
	@scripts/demo.sh $(RELEASE)/convertmorv build/demo

# Whole conversions against RapidJSON (into a buffer and through a stream), simdjson and the floors,
# every shape at every size, in paired rounds; figures in build/bench/results.md.
bench:
	JOBS=$(JOBS) bench/run.sh

# Variants of the web build in build/wasm-NAME and build/web-NAME, timed run by run against each other.
bench-web: build
	@scripts/install-deps.sh web
	JOBS=$(JOBS) bench/web.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
