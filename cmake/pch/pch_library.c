/* The C half of the library that makes the libraries' precompiled headers
   (cmake/QvLibraryPch.cmake); nothing links it. */
static int pch_library_c_anchor __attribute__((unused)) = 0;
