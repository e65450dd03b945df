# The puzzle-frame benchmark runs the game's own puzzle scene on its generated assets.
target_link_libraries(${BENCH_TARGET} PRIVATE scene_registry)
foreach(generated assets fonts)
  if(TARGET ${generated})
    add_dependencies(${BENCH_TARGET} ${generated})
  endif()
endforeach()
