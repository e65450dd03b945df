# The window memory benchmark plays the game binary in a real window with the window tests' X-driving
# code; it needs both.
if(TARGET sablewing AND TARGET window_game)
  target_compile_definitions(${BENCH_TARGET} PRIVATE SABLEWING_GAME_BINARY="$<TARGET_FILE:sablewing>")
  target_link_libraries(${BENCH_TARGET} PRIVATE window_game game_test_support)
  add_dependencies(${BENCH_TARGET} sablewing)
else()
  set_target_properties(${BENCH_TARGET} PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
