# Compiler settings shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(QV_WERROR)
  add_compile_options(-Werror)
endif()

if(QV_SANITIZE)
  set(qv_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${qv_san})
  add_link_options(${qv_san})
endif()

if(QV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QV_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # A report of undefined behaviour stops the run, so the fuzzer keeps it as a finding
  # instead of printing a line and going on.
  set(qv_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_options(-fsanitize=fuzzer-no-link ${qv_fuzz_san} -fno-omit-frame-pointer)
  add_link_options(${qv_fuzz_san})
endif()
