# Helpers that turn the folder layout into targets. Sources are collected by glob so
# that adding a file to a folder needs no edit here; CONFIGURE_DEPENDS re-runs the glob.

# qv_library(NAME DIR folder [DEPS public targets...] [PRIVATE_DEPS targets...])
# Creates qv_NAME from every .cpp under the folder, if the folder holds any.
function(qv_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.h
       ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.qrc)
  # A folder's main.cpp belongs to its program, not to its library.
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  add_library(qv_${name} STATIC ${srcs})
  target_include_directories(qv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep})
      target_link_libraries(qv_${name} PUBLIC ${dep})
    endif()
  endforeach()
  foreach(dep IN LISTS ARG_PRIVATE_DEPS)
    target_link_libraries(qv_${name} PRIVATE ${dep})
  endforeach()
  # Only the platform layer speaks Qt; moc and rcc run there alone.
  if(name STREQUAL "platform")
    set_target_properties(qv_${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
endfunction()

# qv_test_suite(FOLDER [QT] DEPS targets...): one GoogleTest executable per top-level
# folder. QT suites get the one QApplication their widgets need (tests/support/).
function(qv_test_suite folder)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  if(ARG_QT)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/QtAppEnvironment.cpp)
    list(APPEND ARG_DEPS Qt6::Core Qt6::Gui Qt6::Widgets)
  endif()
  set(libs)
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep} OR dep MATCHES "::")
      list(APPEND libs ${dep})
    endif()
  endforeach()
  add_executable(test_${folder} ${srcs})
  target_link_libraries(test_${folder} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${folder} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(test_${folder} PRIVATE
    QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Every bench/<name>.cpp becomes bench_<name>, linked against all libraries that exist.
function(qv_benchmarks)
  file(GLOB benches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(stem ${src} NAME_WE)
    add_executable(bench_${stem} ${src})
    target_include_directories(bench_${stem} PRIVATE ${PROJECT_SOURCE_DIR})
    foreach(lib qv_app qv_navpane qv_engine_view qv_engine_layout qv_engine_parse qv_container qv_platform)
      if(TARGET ${lib})
        target_link_libraries(bench_${stem} PRIVATE ${lib})
      endif()
    endforeach()
    target_link_libraries(bench_${stem} PRIVATE benchmark::benchmark ZLIB::ZLIB)
    target_compile_definitions(bench_${stem} PRIVATE
      QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  endforeach()
  # The bare Qt program that start-up is timed against (bench/peer/QtFloor.cpp).
  add_executable(qt_floor ${PROJECT_SOURCE_DIR}/bench/peer/QtFloor.cpp)
  target_link_libraries(qt_floor PRIVATE Qt6::Widgets)
  set_target_properties(qt_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  if(TARGET bench_Startup)
    add_dependencies(bench_Startup qt_floor)
  endif()
endfunction()

# Every fuzz/<name>.cpp defines LLVMFuzzerTestOneInput. With QV_FUZZ it links against
# libFuzzer; otherwise it gets a small driver that replays files, so the corpus in
# fuzz/corpus/<name>/ runs as a regression test in the ordinary suite.
function(qv_fuzz_targets)
  file(GLOB targets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  list(FILTER targets EXCLUDE REGEX "ReplayMain\\.cpp$")
  foreach(src IN LISTS targets)
    get_filename_component(stem ${src} NAME_WE)
    set(exe fuzz_${stem})
    if(QV_FUZZ)
      add_executable(${exe} ${src})
      target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    else()
      add_executable(${exe} ${src} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    endif()
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
    foreach(lib qvpack_lib qv_app qv_navpane qv_engine_view qv_engine_layout qv_engine_parse qv_container qv_platform)
      if(TARGET ${lib})
        target_link_libraries(${exe} PRIVATE ${lib})
      endif()
    endforeach()
    if(NOT QV_FUZZ AND QV_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/fuzz/corpus/${stem})
      add_test(NAME fuzz_replay_${stem}
               COMMAND ${exe} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${stem})
    endif()
  endforeach()
endfunction()
