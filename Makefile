# The two set-up commands are `make run` and `make test`; everything is in scripts/setup.sh.
.PHONY: run test build clean

run:
	scripts/setup.sh run

test:
	scripts/setup.sh test

build:
	scripts/setup.sh build

clean:
	rm -rf build
