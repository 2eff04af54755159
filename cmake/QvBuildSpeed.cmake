# How fast a build goes, without changing what it builds: the compiler cache, the linker and the
# amount of debug information. Included before any target is made.

# The compiler cache. Its keys must not depend on the folder of the checkout, so that a second
# clone (CI's, beside a developer's work tree) finds what the first compiled: absolute paths under
# the checkout are rewritten relative to it (CCACHE_BASEDIR), and the debug information names the
# checkout "." (-fdebug-prefix-map, which ccache also applies to the working directory it hashes).
# The cache grows past ccache's default 5 GB with three sanitizer configurations in it. The
# precompiled headers are cached too, which needs the sloppiness that ccache asks for them; a
# precompiled header still names its own clone's files, so the objects that use one are found
# again only by a rebuild of the same checkout.
find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  set(_qv_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_SLOPPINESS=pch_defines,time_macros
                   ${QV_CCACHE})
  if(NOT DEFINED ENV{CCACHE_MAXSIZE})
    list(INSERT _qv_launcher 1 CCACHE_MAXSIZE=20G)
  endif()
  set(CMAKE_C_COMPILER_LAUNCHER ${_qv_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_qv_launcher})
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
