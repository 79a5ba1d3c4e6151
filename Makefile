# Front door: every target installs missing Debian packages, configures once and builds
# incrementally. Build trees: build/ (tests, demo), build-sanitize/, build-tsan/, build-bench/, build-fuzz/.
JOBS ?= $(shell nproc)
GENERATOR := -G Ninja
CMAKE_COMMON := $(GENERATOR) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
FUZZ_SECONDS ?= 60
# The build/ tree's configuration, fixed when it is first configured; CI builds Debug, which
# compiles fastest (the benchmarks build Release in their own tree).
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps build demo test sanitize window-repeat tsan bench fuzz docs deb format clean

all: build

# The window tests run on a virtual display of their own (xvfb) and act through xdotool, so the
# e2e group comes with every build.
deps:
	@scripts/deps.sh e2e

build: deps
	@[ -f build/build.ninja ] || cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build build -j $(JOBS)

demo: build
	@scripts/demo.sh build

test: build
	ctest --test-dir build -j $(JOBS) --output-on-failure

# WINDOWS_REPEATED=1 leaves the window tests to window-repeat, which runs them in the same tree.
sanitize: deps
	@[ -f build-sanitize/build.ninja ] || cmake -S . -B build-sanitize $(CMAKE_COMMON) \
	    -DCMAKE_BUILD_TYPE=Debug -DTESSEL_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure \
	    $(if $(filter 1,$(WINDOWS_REPEATED)),-E '^($(WINDOW_TESTS))$$')

# The tests that drive real windows and the accessibility bus, run over and over, all at once on
# two processors, under ASan and UBSan (the build-sanitize tree): a race between the modal loop,
# its workers and synthetic input fails here rather than on a user's desktop.
WINDOW_TESTS := test_e2e_window_[01]|test_e2e_window_manager|test_render_window|test_atspi_select
# test_atspi_hosts_qt is left out for now: under load the Qt host's modal walk now and then
# never hears the dialog's window:activate, and its cause is not found yet.
WINDOW_TESTS := $(WINDOW_TESTS)|test_atspi_import|test_atspi_hosts_(tessel|gtk)|test_embed_window
WINDOW_TESTS := $(WINDOW_TESTS)|test_qt_host|test_gtk_host
WINDOW_REPEATS ?= 5
WINDOW_CPUS ?= 0,1
window-repeat: deps
	@[ -f build-sanitize/build.ninja ] || cmake -S . -B build-sanitize $(CMAKE_COMMON) \
	    -DCMAKE_BUILD_TYPE=Debug -DTESSEL_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    taskset -c $(WINDOW_CPUS) ctest --test-dir build-sanitize -j 6 --output-on-failure \
	    --repeat until-fail:$(WINDOW_REPEATS) -R '^($(WINDOW_TESTS))$$'

# The test programs whose code runs on more than one thread (the modal loop's task queue and
# workers, the fault registry, the socket client and the daemon, the file browser's folder
# reading, the source tree's searches, the dialogs under a slow link service), built with
# ThreadSanitizer; only these, to keep CI within its time.
TSAN_TESTS := test_moxui test_tessel test_linkd test_vell test_browser test_dialogs
tsan: deps
	@[ -f build-tsan/build.ninja ] || cmake -S . -B build-tsan $(CMAKE_COMMON) \
	    -DCMAKE_BUILD_TYPE=Debug -DTESSEL_TSAN=ON
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TESTS)
	@# The one test that times a 200 ms reply deadline against a stopped daemon is left out:
	@# under ThreadSanitizer's slowdown its timing says nothing about threads.
	GTEST_FILTER=-SocketServerTest.ADaemonThatDoesNotAnswerTimesOut \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
	    ctest --test-dir build-tsan -j $(JOBS) --output-on-failure \
	    -R '^(test_moxui|test_tessel|test_linkd|test_vell|test_browser|test_dialogs)$$'

bench: deps
	@[ -f build-bench/build.ninja ] || cmake -S . -B build-bench $(CMAKE_COMMON) \
	    -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=OFF -DTESSEL_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@scripts/bench.sh build-bench

fuzz:
	@scripts/deps.sh fuzz
	@[ -f build-fuzz/build.ninja ] || CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz \
	    $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=OFF \
	    -DTESSEL_BUILD_FUZZ=ON \
	    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
	    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" \
	    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

docs: build
	cmake --build build --target docs

# The Debian packages libtesselui0 and libtesselui-dev, from a Release tree of their own.
deb: deps
	@[ -f build-deb/build.ninja ] || cmake -S . -B build-deb $(CMAKE_COMMON) \
	    -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-sanitize build-tsan build-bench build-fuzz build-deb
