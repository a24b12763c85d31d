# Two everyday commands over CMake:
#   make run [ARGS="a.idx b.idx ..."]   build, then mux ARGS or freshly made sample pairs
#   make test                           build and run every test (also with sanitizers)

BUILD    ?= build
ASAN     ?= build-asan
JOBS     ?= $(shell nproc)
SAMPLES  ?= samples
ARGS     ?=

.PHONY: deps build run test test-release test-sanitize clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-mux.sh $(BUILD) $(SAMPLES) $(ARGS)

test: test-release test-sanitize

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DBRAIDWELL_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN)
