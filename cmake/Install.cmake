# `cmake --install` and `cpack -G DEB`: the program in bin/, its content in share/k9patrol, the desktop
# entry, icons in the hicolor theme's sizes and the AppStream metadata. The program looks for its
# content next to itself and then at the same relative path from bin/ to share/k9patrol, so any prefix
# works, a package unpacked into a temporary folder included.
# K9_INSTALL_CONTENT_DIR comes from the root CMakeLists (the program is built knowing it).

install(TARGETS k9patrol RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The debug information goes (it is most of the file), the symbol table stays: crash reports from an
# installed copy still name every function.
install(CODE "execute_process(COMMAND strip --strip-debug \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/k9patrol\")")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${K9_INSTALL_CONTENT_DIR}
        PATTERN "*.blend1" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/k9patrol.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.k9patrol.K9Patrol.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/k9patrol-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME k9patrol.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/k9patrol.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME k9patrol)
set(CPACK_PACKAGE_VENDOR "k9patrol maintainers")
set(CPACK_PACKAGE_CONTACT "k9patrol maintainers <maintainers@k9patrol.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D police dog adventure game")
set(CPACK_PACKAGE_DESCRIPTION
    "Play a police dog on numbered missions through a town: defuse bombs, follow a scent trail, find missing people and bring first aid. Side modes add bike chases, an open world, a fire-extinguisher game, a tank game and a checkpoint route.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY k9patrol)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries' packages, found by dpkg-shlibdeps from the binary itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The GL driver and the fonts the UI draws with are loaded at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, fonts-dejavu-core, fonts-comfortaa")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_GENERATOR DEB)
include(CPack)
