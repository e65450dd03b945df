# The text benchmark loads the bundled fonts.
if(TARGET fonts)
  add_dependencies(${BENCH_TARGET} fonts)
endif()
