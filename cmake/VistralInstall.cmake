# Installation: the libraries as the CMake package `Vistral` (imported targets
# Vistral::platform, Vistral::engine, Vistral::plants, Vistral::capture), pkg-config
# files for the same, the public headers under include/vistral/, and the programs.
#
# Everything here works on targets, so it does not care where a library keeps its
# sources: a library's public headers are the folders of its PUBLIC include directories.
#
# GL linking. In this tree the engine libraries do not link libGL: the final program
# picks the real libGL (gl_real) or a test's call recorder. An installed library has one
# use, so the installed targets carry their GL libraries themselves: Vistral::platform
# and Vistral::engine bring OpenGL::GL, Vistral::engine also OpenGL::GLU. A client that
# wants the capture links Vistral::capture as well; its definitions of the GL entry
# points come first and forward to libGL at run time when not capturing.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VISTRAL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vistral)
set(VISTRAL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vistral)
set(VISTRAL_INSTALL_ASSETSDIR ${CMAKE_INSTALL_DATADIR}/vistral/assets)

# Library target, exported name, installed file name (prefixed so nothing in /usr/lib
# collides), pkg-config module.
set(VISTRAL_PACKAGE_LIBRARIES platform vistral plants capture)
set(VISTRAL_EXPORT_NAME_platform platform)
set(VISTRAL_EXPORT_NAME_vistral engine)
set(VISTRAL_EXPORT_NAME_plants plants)
set(VISTRAL_EXPORT_NAME_capture capture)
set(VISTRAL_FILE_NAME_platform vistral_platform)
set(VISTRAL_FILE_NAME_vistral vistral)
set(VISTRAL_FILE_NAME_plants vistral_plants)
set(VISTRAL_FILE_NAME_capture vistral_capture)
set(VISTRAL_PC_platform vistral-platform)
set(VISTRAL_PC_vistral vistral)
set(VISTRAL_PC_plants vistral-plants)
set(VISTRAL_PC_capture vistral-capture)

# Headers that are for this tree's tests only and never installed.
set(VISTRAL_UNINSTALLED_HEADERS Testing.h)

# The installed targets' GL libraries (see above); only the installed interface has them.
target_link_libraries(platform INTERFACE $<INSTALL_INTERFACE:OpenGL::GL>)
target_link_libraries(vistral INTERFACE $<INSTALL_INTERFACE:OpenGL::GL> $<INSTALL_INTERFACE:OpenGL::GLU>)

if(BUILD_SHARED_LIBS)
    # A shared library names its own GL libraries (the capture never: it loads libGL
    # itself), exports only what its public headers declare (they open a default
    # visibility section) and keeps the standard library's template code to itself.
    target_link_libraries(platform PRIVATE OpenGL::GL)
    target_link_libraries(vistral PRIVATE OpenGL::GL ${GLU_LIBRARY})
    target_link_libraries(plants PRIVATE OpenGL::GL)
    set(VISTRAL_VERSION_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/vistral.map)
endif()

set(VISTRAL_HEADER_DIRS "")
foreach(lib ${VISTRAL_PACKAGE_LIBRARIES})
    add_library(Vistral::${VISTRAL_EXPORT_NAME_${lib}} ALIAS ${lib})
    set_target_properties(${lib} PROPERTIES
        EXPORT_NAME ${VISTRAL_EXPORT_NAME_${lib}}
        OUTPUT_NAME ${VISTRAL_FILE_NAME_${lib}}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
    target_compile_features(${lib} PUBLIC cxx_std_20)
    if(BUILD_SHARED_LIBS)
        set_target_properties(${lib} PROPERTIES
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
        target_link_options(${lib} PRIVATE "LINKER:--version-script=${VISTRAL_VERSION_SCRIPT}")
        # Installed, each library finds its siblings beside it, wherever the prefix is.
        set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
        set_property(TARGET ${lib} APPEND PROPERTY LINK_DEPENDS ${VISTRAL_VERSION_SCRIPT})
    endif()

    # The public include folders: this tree's paths while building, include/vistral
    # once installed (the headers keep their relative names there).
    get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
    set(interface_dirs "")
    foreach(dir ${dirs})
        if(dir MATCHES "^\\$<")
            list(APPEND interface_dirs "${dir}")
        else()
            list(APPEND interface_dirs "$<BUILD_INTERFACE:${dir}>")
            list(APPEND VISTRAL_HEADER_DIRS ${dir})
        endif()
    endforeach()
    list(APPEND interface_dirs "$<INSTALL_INTERFACE:${VISTRAL_INSTALL_INCLUDEDIR}>")
    set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${interface_dirs}")
endforeach()
list(REMOVE_DUPLICATES VISTRAL_HEADER_DIRS)

install(TARGETS ${VISTRAL_PACKAGE_LIBRARIES} EXPORT VistralTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(dir ${VISTRAL_HEADER_DIRS})
    set(excluded "")
    foreach(header ${VISTRAL_UNINSTALLED_HEADERS})
        list(APPEND excluded PATTERN ${header} EXCLUDE)
    endforeach()
    install(DIRECTORY ${dir}/ DESTINATION ${VISTRAL_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h" ${excluded})
endforeach()

# ---- The CMake package ------------------------------------------------------------------
install(EXPORT VistralTargets NAMESPACE Vistral:: DESTINATION ${VISTRAL_INSTALL_CMAKEDIR})
set(VISTRAL_PACKAGE_SHARED ${BUILD_SHARED_LIBS})
if(NOT VISTRAL_PACKAGE_SHARED)
    set(VISTRAL_PACKAGE_SHARED OFF)
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VistralConfig.cmake.in
    ${PROJECT_BINARY_DIR}/VistralConfig.cmake
    INSTALL_DESTINATION ${VISTRAL_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VistralConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VistralConfig.cmake
              ${PROJECT_BINARY_DIR}/VistralConfigVersion.cmake
        DESTINATION ${VISTRAL_INSTALL_CMAKEDIR})

# ---- pkg-config -------------------------------------------------------------------------
# A static library's dependencies must reach the client's link line, so they are public
# there; a shared library records its own, so they are private.
set(VISTRAL_PC_REQUIRES_platform gl)
set(VISTRAL_PC_PRIVATE_REQUIRES_platform sdl2 SDL2_ttf)
set(VISTRAL_PC_REQUIRES_vistral vistral-platform gl glu)
set(VISTRAL_PC_REQUIRES_plants vistral)
set(VISTRAL_PC_PRIVATE_LIBS_capture -l${CMAKE_DL_LIBS})
set(VISTRAL_PC_DESCRIPTION_platform "Win32-style window, GDI, WGL and kernel services over SDL2")
set(VISTRAL_PC_DESCRIPTION_vistral "A small OpenGL 1.1 engine: window, input, GL set-up, math, textures")
set(VISTRAL_PC_DESCRIPTION_plants "The fractal tree generator of the Vistral engine")
set(VISTRAL_PC_DESCRIPTION_capture "GL 1.1 calls captured as triangle meshes, or forwarded to libGL")
# The files find the prefix from their own place, so an installed tree can be moved.
file(RELATIVE_PATH VISTRAL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
foreach(lib ${VISTRAL_PACKAGE_LIBRARIES})
    set(PC_NAME ${VISTRAL_PC_${lib}})
    set(PC_DESCRIPTION ${VISTRAL_PC_DESCRIPTION_${lib}})
    set(PC_REQUIRES ${VISTRAL_PC_REQUIRES_${lib}})
    set(PC_REQUIRES_PRIVATE ${VISTRAL_PC_PRIVATE_REQUIRES_${lib}})
    set(PC_LIBS -L\${libdir} -l${VISTRAL_FILE_NAME_${lib}})
    set(PC_LIBS_PRIVATE ${VISTRAL_PC_PRIVATE_LIBS_${lib}})
    if(NOT BUILD_SHARED_LIBS)
        list(APPEND PC_REQUIRES ${PC_REQUIRES_PRIVATE})
        list(APPEND PC_LIBS ${PC_LIBS_PRIVATE})
        set(PC_REQUIRES_PRIVATE "")
        set(PC_LIBS_PRIVATE "")
    endif()
    list(JOIN PC_REQUIRES " " PC_REQUIRES)
    list(JOIN PC_REQUIRES_PRIVATE " " PC_REQUIRES_PRIVATE)
    list(JOIN PC_LIBS " " PC_LIBS)
    list(JOIN PC_LIBS_PRIVATE " " PC_LIBS_PRIVATE)
    set(pc ${PROJECT_BINARY_DIR}/pkgconfig/${PC_NAME}.pc)
    file(CONFIGURE OUTPUT ${pc} @ONLY CONTENT [=[
prefix=${pcfiledir}/@VISTRAL_PC_TO_PREFIX@
libdir=${prefix}/@CMAKE_INSTALL_LIBDIR@
includedir=${prefix}/@VISTRAL_INSTALL_INCLUDEDIR@

Name: @PC_NAME@
Description: @PC_DESCRIPTION@
Version: @PROJECT_VERSION@
Requires: @PC_REQUIRES@
Requires.private: @PC_REQUIRES_PRIVATE@
Cflags: -I${includedir}
Libs: @PC_LIBS@
Libs.private: @PC_LIBS_PRIVATE@
]=])
    install(FILES ${pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# ---- Programs ---------------------------------------------------------------------------
# The demo reads its five images from the current folder: they go beside each other in
# share/vistral/assets, from where the demo is started; tree_export finds them there too.
foreach(program tree_demo tree_export tree_studio)
    if(TARGET ${program})
        if(BUILD_SHARED_LIBS)
            set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
        endif()
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${VISTRAL_INSTALL_ASSETSDIR}
    FILES_MATCHING PATTERN "*.bmp" PATTERN "*.tga")
