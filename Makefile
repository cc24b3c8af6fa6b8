# Front door. `make run` and `make test` are the two set-up commands of the README: each installs what is
# missing (scripts/bootstrap), builds, and then runs the app or every test.

JOBS          ?= $(shell nproc)
BUILD         ?= build
BUILD_TYPE    ?= RelWithDebInfo
FUZZ_SECONDS  ?= 600
FUZZ_TARGET   ?= all
CMAKE_FLAGS   ?=

SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h' 2>/dev/null)

.PHONY: all deps build run test check check-thread bench fuzz format format-check screenshots clean

all: build

deps:
	@scripts/bootstrap

# Configure once, then let ninja decide what to rebuild.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Opens the window. Without a display (no DISPLAY or WAYLAND_DISPLAY) it runs offscreen and shows nothing;
# QT_QPA_PLATFORM=offscreen makes that explicit, QT_QPA_PLATFORM=xcb asks for X11.
run: build
	$(BUILD)/src/app/tivora

# Every screen rendered offscreen into PNG files, light and dark, phone and tablet sized.
SCREENSHOTS ?= screenshots
screenshots: build
	rm -rf $(SCREENSHOTS)
	QT_QPA_PLATFORM=offscreen $(BUILD)/src/app/tivora --screenshot $(SCREENSHOTS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Tests under AddressSanitizer and UndefinedBehaviorSanitizer. Leaks inside Qt's own libraries are
# suppressed by name in tests/lsan.supp; ours are not.
check: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIVORA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

# The tests that cross threads (store, rates), under ThreadSanitizer.
check-thread: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIVORA_TSAN=ON
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
		ctest --output-on-failure -L thread -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIVORA_BENCH=ON -DTIVORA_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bench/run build-bench

# libFuzzer targets, built with clang. FUZZ_SECONDS per target; FUZZ_TARGET picks one (default: all).
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DTIVORA_FUZZ=ON -DTIVORA_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)
	fuzz/run build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGET)

format:
	clang-format -i $(SOURCES)

format-check:
	clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
