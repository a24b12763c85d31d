# Everyday commands over CMake:
#   make run [ARGS="a.idx b.idx ..."]   build, then mux ARGS or freshly made sample pairs
#   make test                           build and run every test (also with sanitizers)
#   make package                        build the Debian packages into $(BUILD)/packages
#   make test-windows                   cross-build for Windows, test under Wine, compare muxes
#   make test-threads                   the mux's threads under ThreadSanitizer
# CMAKE_FLAGS="-D..." passes more settings to CMake (CI: -DBRAIDWELL_WERROR=ON).

BUILD    ?= build
ASAN     ?= build-asan
TSAN     ?= build-tsan
WIN      ?= build-win
JOBS     ?= $(shell nproc)
SAMPLES  ?= samples
ARGS     ?=
CMAKE_FLAGS ?=

.PHONY: deps build run test test-release test-sanitize test-threads test-windows package clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-mux.sh $(BUILD) $(SAMPLES) $(ARGS)

test: test-release test-sanitize

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DBRAIDWELL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

test-threads:
	@bash scripts/test-threads.sh $(TSAN) $(CMAKE_FLAGS)

# The engine, the console programs and their tests for Windows (MinGW-w64),
# run under Wine; the Linux build's mux is the reference.
test-windows: build
	@bash scripts/test-windows.sh $(BUILD) $(WIN)

# Stripped binaries; the dependencies are found by dpkg-shlibdeps (dpkg-dev).
package: build
	@bash scripts/install-deps.sh dpkg-dev
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(WIN)
