include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# libkuvrex.so is found beside libquarnix.so, wherever the two are put.
set_target_properties(quarnix PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS quarnix EXPORT Quarnix INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS kuvrex)
install(DIRECTORY include/quarnix TYPE INCLUDE)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Quarnix)
install(EXPORT Quarnix NAMESPACE Quarnix:: FILE QuarnixConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(QuarnixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuarnixConfigVersion.cmake DESTINATION ${package_dir})

# Relative to the file itself, so that it holds for any --prefix.
file(RELATIVE_PATH pc_to_include ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/quarnix.pc.in quarnix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quarnix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
