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
endif()
