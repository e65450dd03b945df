# The start-up benchmark runs the game binary itself, with its assets.
target_compile_definitions(${BENCH_TARGET} PRIVATE SABLEWING_GAME_BINARY="$<TARGET_FILE:sablewing>")
add_dependencies(${BENCH_TARGET} sablewing)
