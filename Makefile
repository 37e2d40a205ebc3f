# make run   installs what is missing, builds and starts Folvan
# make test  installs what is missing, builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
WERROR ?= OFF
# ccache (when installed) shares compilations between the build folders of one checkout.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: run test build deps sanitize clang fuzz bench clean package package-test

run: build
	./$(BUILD)/app/folvan

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DFOLVAN_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

deps:
	@bash scripts/install-deps.sh

# The tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-asan WERROR=$(WERROR) CMAKE_FLAGS="-DFOLVAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The whole tree built with Clang, the compiler of macOS, warnings as errors (clang 16: clang 14
# cannot compile libstdc++ 12's ranges). Not run by CI: it is a second full build.
clang: deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B build-clang -DFOLVAN_WERROR=ON $(CMAKE_FLAGS)
	cmake --build build-clang -j$(JOBS)

# The fuzz target over opening, drawing and writing, seeded by the tests' generator, for FUZZ_SECONDS
# (FUZZ_SEED fixes the fuzzer's random choices; 0 draws them). clang 16: clang 14 cannot compile
# libstdc++ 12's ranges.
FUZZ_SECONDS ?= 300
FUZZ_SEED ?= 0
fuzz: deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -DFOLVAN_FUZZ=ON -DFOLVAN_BUILD_APP=OFF -DFOLVAN_BUILD_BENCH=OFF
	cmake --build build-fuzz -j$(JOBS) --target pdf_fuzz pdf_fuzz_seeds
	./build-fuzz/tests/fuzz/pdf_fuzz_seeds build-fuzz/seeds
	mkdir -p build-fuzz/corpus build-fuzz/findings
	ASAN_OPTIONS=detect_leaks=0 ./build-fuzz/tests/fuzz/pdf_fuzz -max_total_time=$(FUZZ_SECONDS) -seed=$(FUZZ_SEED) -timeout=30 \
		-rss_limit_mb=3072 -max_len=65536 -artifact_prefix=build-fuzz/findings/ build-fuzz/corpus build-fuzz/seeds

# The Debian package folvan_VERSION_amd64.deb, built in build-package with the bundle under
# /usr/lib/folvan, and copied into $(BUILD): `sudo apt install ./build/folvan_*.deb` installs it.
package: deps
	cmake -S . -B build-package -DFOLVAN_WERROR=$(WERROR) -DFOLVAN_BUNDLE=lib/folvan -DCMAKE_INSTALL_PREFIX=/usr \
		-DFOLVAN_BUILD_TESTS=OFF -DFOLVAN_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-package -j$(JOBS)
	rm -f build-package/folvan_*.deb
	cd build-package && cpack
	mkdir -p $(BUILD)
	cp build-package/folvan_*.deb $(BUILD)/

# The package checked, installed, used and removed again, as CI does (needs root or sudo).
package-test: package
	bash scripts/package-test.sh $(BUILD)

clean:
	rm -rf build build-asan build-clang build-fuzz build-package
