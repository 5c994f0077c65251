# qvmovie and the Ruffle player it runs. scripts/install-deps.sh fetches Ruffle at a
# pinned version, checked by its hash, into QV_RUFFLE_DIR; the build copies the files the
# player needs beside the programs, where qvview looks for them (bin/ruffle), and the
# install puts them in the data folder.
set(QV_RUFFLE_VERSION 0.6.0)
set(QV_RUFFLE_DIR /usr/local/share/qv-ruffle/${QV_RUFFLE_VERSION}
    CACHE PATH "Unpacked @ruffle-rs/ruffle package")

include(GNUInstallDirs)
add_executable(qvmovie ${PROJECT_SOURCE_DIR}/platform/moviehost/main.cpp)
target_link_libraries(qvmovie PRIVATE Qt6::WebEngineWidgets)
set_target_properties(qvmovie PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
# The helper is a thin shell round the web engine, whose own allocator and sandbox do
# not run under the sanitizers; it is built without them in every flavour.
foreach(prop COMPILE_OPTIONS LINK_OPTIONS)
  get_target_property(opts qvmovie ${prop})
  if(opts)
    list(FILTER opts EXCLUDE REGEX "^-fsanitize|^-fno-sanitize")
    set_target_properties(qvmovie PROPERTIES ${prop} "${opts}")
  endif()
endforeach()

if(EXISTS ${QV_RUFFLE_DIR}/ruffle.js)
  file(GLOB QV_RUFFLE_FILES CONFIGURE_DEPENDS
       ${QV_RUFFLE_DIR}/*.js ${QV_RUFFLE_DIR}/*.wasm ${QV_RUFFLE_DIR}/LICENSE*)
  set(QV_RUFFLE_COPIES)
  foreach(file IN LISTS QV_RUFFLE_FILES)
    get_filename_component(name ${file} NAME)
    add_custom_command(
      OUTPUT ${PROJECT_BINARY_DIR}/bin/ruffle/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${PROJECT_BINARY_DIR}/bin/ruffle/${name}
      DEPENDS ${file}
      VERBATIM)
    list(APPEND QV_RUFFLE_COPIES ${PROJECT_BINARY_DIR}/bin/ruffle/${name})
  endforeach()
  add_custom_target(qv_ruffle ALL DEPENDS ${QV_RUFFLE_COPIES})
  add_dependencies(qvmovie qv_ruffle)
  install(FILES ${QV_RUFFLE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/qv/ruffle)
else()
  message(STATUS "Ruffle not found in ${QV_RUFFLE_DIR}: movies show as framed boxes "
                 "(scripts/install-deps.sh fetches it)")
endif()
install(TARGETS qvmovie RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/qv OPTIONAL)

# Where the installed viewer finds the helper and the player when none lies beside it.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/platform/MovieProcess.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS
  QV_INSTALLED_MOVIE_HELPER="${CMAKE_INSTALL_FULL_LIBEXECDIR}/qv/qvmovie"
  QV_INSTALLED_MOVIE_PLAYER="${CMAKE_INSTALL_FULL_DATADIR}/qv/ruffle")
