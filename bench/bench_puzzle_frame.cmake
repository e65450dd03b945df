# The puzzle-frame benchmark runs the game's own puzzle scene on its generated assets.
target_link_libraries(${BENCH_TARGET} PRIVATE scene_registry)
sablewing_uses_assets(${BENCH_TARGET})
