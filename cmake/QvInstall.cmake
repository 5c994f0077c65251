# What `cmake --install` puts where, and the Debian package CPack makes from it.
include(GNUInstallDirs)

set(QV_APP_ID org.qvhelp.Viewer)
set(QV_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

# The user manual, packed as a book without a viewer of its own: the installed qvview opens it.
set(QV_MANUAL ${PROJECT_BINARY_DIR}/qv-manual.qvb)
file(GLOB_RECURSE QV_MANUAL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/sample-book/*)
add_custom_command(
  OUTPUT ${QV_MANUAL}
  COMMAND qvpack build ${PROJECT_SOURCE_DIR}/examples/sample-book -o ${QV_MANUAL} --data-only
  DEPENDS qvpack ${QV_MANUAL_SOURCES}
  COMMENT "Packing the user manual"
  VERBATIM)
add_custom_target(qv_manual ALL DEPENDS ${QV_MANUAL})

install(TARGETS qvview qvpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QV_MANUAL} DESTINATION ${CMAKE_INSTALL_DATADIR}/qv)
install(FILES ${QV_PACKAGING}/${QV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QV_PACKAGING}/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QV_PACKAGING}/qv-book.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${QV_PACKAGING}/icons/qv.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QV_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${QV_PACKAGING}/icons/qv-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${QV_APP_ID}.png)
endforeach()

# Manual pages and the Debian changelog go in compressed, as Debian's policy asks.
find_program(QV_GZIP gzip)
foreach(page qvview.1 qvpack.1)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${QV_GZIP} -9n -c ${QV_PACKAGING}/man/${page} > ${PROJECT_BINARY_DIR}/man/${page}.gz
    DEPENDS ${QV_PACKAGING}/man/${page}
    VERBATIM)
  list(APPEND QV_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${QV_GZIP} -9n -c ${QV_PACKAGING}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${QV_PACKAGING}/changelog
  VERBATIM)
add_custom_target(qv_docs ALL DEPENDS ${QV_MAN_PAGES} ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${QV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QV_PACKAGING}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# qvpack looks for the installed viewer when none is built beside it.
target_compile_definitions(qvpack_lib PRIVATE
  QV_INSTALLED_VIEWER="${CMAKE_INSTALL_FULL_BINDIR}/qvview")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "qv maintainers <maintainers@users.noreply.c-seed-6741e829.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "help and e-book viewer whose books travel in one file")
set(CPACK_PACKAGE_DESCRIPTION
    "qv shows help books and e-books: HTML topics with style sheets, pictures and\n\
sounds, a contents tree, a keyword index and full-text search, packed into one\n\
file that carries its own viewer. qvpack builds such books from a folder of\n\
files and inspects, renders and prints them. The qv user manual is included.")
set(CPACK_DEBIAN_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)

if(QV_TESTS)
  add_test(NAME install.ScratchRoot
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/scratch_install.sh ${PROJECT_BINARY_DIR})
endif()

# The installed viewer started without a book (the menu entry) opens the installed manual.
target_compile_definitions(qvview PRIVATE
  QV_INSTALLED_MANUAL="${CMAKE_INSTALL_FULL_DATADIR}/qv/qv-manual.qvb")
