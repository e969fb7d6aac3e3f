# The Debian package: `cpack -G DEB` in a build folder makes vistral-dev_<version>_<arch>.deb,
# installing under /usr what `cmake --install` installs. It depends on the development
# packages a client's build needs (headers and link libraries of SDL2, SDL2_ttf, GL,
# GLU) and on the run-time libraries of the installed programs (found by dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME vistral-dev)
set(CPACK_PACKAGE_VENDOR "Vistral")
set(CPACK_PACKAGE_CONTACT "Vistral maintainers <maintainers@vistral.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vistral OpenGL engine and fractal tree generator: libraries, headers, demo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-dev, libsdl2-ttf-dev, libgl-dev, libglu1-mesa-dev, pkg-config")
set(CPACK_GENERATOR DEB)
include(CPack)
