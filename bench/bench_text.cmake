# The text benchmark loads the bundled fonts.
add_dependencies(${BENCH_TARGET} fonts)
