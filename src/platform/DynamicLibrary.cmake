# The private library folder of an installed program, relative to its executable's folder.
target_compile_definitions(platform PRIVATE ROVA_PRIVATE_LIBDIR_FROM_BINDIR="${ROVA_PRIVATE_LIBDIR_FROM_BINDIR}")
