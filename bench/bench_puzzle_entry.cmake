# The puzzle-entry benchmark runs the game's own scenes on its generated assets.
target_link_libraries(${BENCH_TARGET} PRIVATE scene_registry)
sablewing_uses_assets(${BENCH_TARGET})
