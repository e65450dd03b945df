# Thin front over the CMake presets.
PRESET ?= default
BUILD  := build/$(PRESET)

.PHONY: play test test-sanitize endurance screenshots build deps configure assets bench goldens format format-check clean

play: build
	cd $(BUILD) && ./sablewing

test: build
	ctest --preset $(PRESET)

# The whole suite again on the debug preset, under AddressSanitizer and UndefinedBehaviorSanitizer; any
# sanitizer report fails it (options and LeakSanitizer suppressions: the debug test preset).
test-sanitize:
	$(MAKE) test PRESET=debug

# The long form of the endurance run: 10,000 seeded sequences of play across every scene (the suite runs
# a short form). SEQUENCES=<n> and FIRST_SEED=<n> choose others; a failing seed is printed with the
# command that replays it.
endurance: build
	tests/endurance/long_run.sh $(BUILD)/tests/endurance/test_endurance

# The README's pictures in docs/, taken from the game binary in a real window on a virtual X server.
screenshots: build
	xvfb-run -a -s "-screen 0 1280x800x24" $(BUILD)/tests/scenes/readme_screenshots $(BUILD)/sablewing docs

build: configure
	cmake --build --preset $(PRESET)

configure: deps
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

deps:
	@tools/install-deps.sh

# Draws every golden picture anew into tests/golden/; look at them (git diff) before committing.
goldens: build
	SABLEWING_UPDATE_GOLDENS=1 ctest --preset $(PRESET) -R Golden

assets: configure
	cmake --build --preset $(PRESET) --target contact_sheet

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Every C and C++ file of the repository against .clang-format: format-check is a dry run that changes
# nothing and fails on the first difference; format rewrites the files in place.
SOURCES = git ls-files -z '*.c' '*.cpp' '*.h' '*.hpp'

format-check: deps
	@$(SOURCES) | xargs -0 clang-format --dry-run --Werror

format: deps
	$(SOURCES) | xargs -0 clang-format -i

clean:
	rm -rf build
