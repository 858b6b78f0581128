# make demo  - build convertmorv (Release) and convert the bundled sample design under build/demo/
# make test  - install what is missing, build, and run every test, also under ASan and UBSan
# make build - build convertmorv (Release) into build/release/
# make windows - cross-build build/windows/convertmorv.exe with MinGW-w64

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/sanitize
WINDOWS := build/windows

.PHONY: all deps build test test-release test-sanitize test-windows windows demo format clean

all: build

deps:
	@scripts/install-deps.sh

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release

$(SANITIZE)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON

$(WINDOWS)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DMORV_PLATFORM=windows -DMORV_TESTS=OFF

build: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

test-release: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps $(SANITIZE)/CMakeCache.txt
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

windows:
	@scripts/install-windows-deps.sh
	$(MAKE) --no-print-directory $(WINDOWS)/CMakeCache.txt
	cmake --build $(WINDOWS) -j $(JOBS)

# The Windows build under Wine against the Linux build; skipped where the packages are missing and
# cannot be installed (not root).
test-windows: build
	@status=0; scripts/install-windows-deps.sh || status=$$?; \
	if [ $$status -eq 3 ]; then echo "windows test skipped: MinGW-w64 or Wine missing"; exit 0; fi; \
	[ $$status -eq 0 ] && $(MAKE) --no-print-directory windows && \
	  scripts/test-windows.sh $(RELEASE)/convertmorv $(WINDOWS)/convertmorv.exe

test: test-release test-sanitize test-windows

demo: build
	@scripts/demo.sh $(RELEASE)/convertmorv build/demo

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
