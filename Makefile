# The two set-up commands are `make run` and `make test`; everything is in scripts/setup.sh.
.PHONY: run test build check-asan clean

run:
	scripts/setup.sh run

test:
	scripts/setup.sh test

build:
	scripts/setup.sh build

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
check-asan:
	BUILD_DIR=$(CURDIR)/build-asan BUILD_TYPE=Debug CMAKE_ARGS=-DQV_SANITIZE=ON \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	scripts/setup.sh test

clean:
	rm -rf build build-asan
