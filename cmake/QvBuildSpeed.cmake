# How fast a build goes, without changing what it builds: the compiler cache, the linker and the
# amount of debug information. Included before any target is made.

# The compiler cache. Its keys must not depend on the folder of the checkout, so that a second
# clone (CI's, beside a developer's work tree) finds what the first compiled: absolute paths under
# the checkout are rewritten relative to it (CCACHE_BASEDIR), and the debug information names the
# checkout "." (-fdebug-prefix-map, which ccache also applies to the working directory it hashes).
# The cache grows past ccache's default 5 GB with three sanitizer configurations in it. The
# precompiled headers are cached too, which needs the sloppiness that ccache asks for them; as a
# precompiled header holds its own clone's paths, the launcher (compiler_cache.sh) writes beside it
# a digest of its inputs that ccache hashes in its place.
find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  set(_qv_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_SLOPPINESS=pch_defines,time_macros
                   CCACHE_PCH_EXTSUM=true)
  if(NOT DEFINED ENV{CCACHE_MAXSIZE})
    list(APPEND _qv_launcher CCACHE_MAXSIZE=20G)
  endif()
  list(APPEND _qv_launcher ${PROJECT_SOURCE_DIR}/cmake/compiler_cache.sh ${PROJECT_SOURCE_DIR}
                           ${QV_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_qv_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_qv_launcher})
endif()
# Clang takes a precompiled header by -include-pch alone; CMake also names the header itself
# after "-Xclang -include", an absolute path that ccache cannot rewrite and so keys on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  foreach(_lang C CXX)
    set(CMAKE_${_lang}_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
  endforeach()
endif()
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)

# mold links far faster than the default linker, the sanitizer builds included; without it the
# default linker serves.
option(QV_USE_MOLD "Link with mold when it is installed" ON)
if(QV_USE_MOLD)
  find_program(QV_MOLD mold)
  if(QV_MOLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=mold QV_LINKER_MOLD_WORKS)
    if(QV_LINKER_MOLD_WORKS)
      add_link_options(-fuse-ld=mold)
    endif()
  endif()
endif()

# The sanitizer and fuzz builds keep line tables only: enough for the sanitizers' stack traces,
# and much less to compile, store and link than full debug information. A developer's own Debug
# build keeps full debug information.
if(NOT QV_SANITIZE STREQUAL "none")
  foreach(_lang C CXX)
    foreach(_config DEBUG RELWITHDEBINFO)
      string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${_lang}_FLAGS_${_config}
             "${CMAKE_${_lang}_FLAGS_${_config}}")
    endforeach()
  endforeach()
endif()
