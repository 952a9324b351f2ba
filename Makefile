# The two set-up commands are `make run` and `make test check-asan` (the latter is what CI runs);
# everything is in scripts/setup.sh.
.PHONY: run test build package check-asan fuzz clean

run:
	scripts/setup.sh run

test:
	scripts/setup.sh test

build:
	scripts/setup.sh build

# The Debian package build/quorvane_<version>_<arch>.deb (cmake/Package.cmake).
package:
	scripts/setup.sh package

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer. Leaks are
# checked; tests/asan/lsan.supp names the only leaks allowed, all in third-party libraries.
check-asan:
	BUILD_DIR=$(CURDIR)/build-asan BUILD_TYPE=Debug CMAKE_ARGS=-DQV_SANITIZE=ON \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/asan/lsan.supp:print_suppressions=0 \
	scripts/setup.sh test

# The fuzz targets (fuzz/, clang and libFuzzer, in build-fuzz), each run for FUZZ_SECONDS, with
# libmdb built instrumented from Debian's own source package of mdbtools (fuzz/run.sh).
FUZZ_SECONDS ?= 60
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

clean:
	rm -rf build build-asan build-fuzz
