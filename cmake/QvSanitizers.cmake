# The test builds: address (AddressSanitizer with UndefinedBehaviorSanitizer) and thread.
if(QV_SANITIZE STREQUAL "address")
  set(_qv_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(QV_SANITIZE STREQUAL "fuzz")
  # clang only: libFuzzer's coverage on every object, AddressSanitizer and UBSan; the fuzz
  # programs add -fsanitize=fuzzer when they link.
  set(_qv_san -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
              -fno-omit-frame-pointer)
elseif(QV_SANITIZE STREQUAL "thread")
  set(_qv_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT QV_SANITIZE STREQUAL "none")
  message(FATAL_ERROR "QV_SANITIZE must be none, address, thread or fuzz, not ${QV_SANITIZE}")
endif()
if(_qv_san)
  add_compile_options(${_qv_san})
  add_link_options(${_qv_san})
  # The options every program starts with, whatever environment starts it (the file says which
  # and why): one object, linked into each executable by qv_link_sanitizer_defaults.
  add_library(qv_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer/sanitizer_defaults.c)
endif()

# qv_link_sanitizer_defaults(<folder>): every executable below the folder links the sanitizer
# options above. Called once at the end of the top-level list file, when all targets exist.
function(qv_link_sanitizer_defaults folder)
  if(NOT TARGET qv_sanitizer_defaults)
    return()
  endif()
  get_property(_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      set_property(TARGET ${_target} APPEND PROPERTY LINK_LIBRARIES qv_sanitizer_defaults)
    endif()
  endforeach()
  get_property(_folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _folders)
    qv_link_sanitizer_defaults(${_sub})
  endforeach()
endfunction()

# qv_serve_one_entry_for_all(<target>): a test stand-in that answers every ordinal of a module
# with one do-nothing entry, which its callers then call through each ordinal's own function type.
# Clang's function sanitizer would report each such call; the stand-in is built without the
# signature that check reads, so its callers stay checked everywhere else.
function(qv_serve_one_entry_for_all target)
  if(NOT QV_SANITIZE STREQUAL "none")
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=function>)
  endif()
endfunction()
