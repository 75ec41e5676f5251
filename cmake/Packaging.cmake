# What the desktop needs besides the program, where `cmake --install` puts it, and the Debian
# package `cpack -G DEB` makes of it (scripts/package builds one from the release tree).
#
# Installed under the prefix (/usr, /usr/local or any other):
#   bin/velto-todo                                        (src/CMakeLists.txt)
#   share/applications/ai.veltopost.todo.desktop          the launcher and the "veltotodo:" handler
#   share/metainfo/ai.veltopost.todo.metainfo.xml         what software centres show
#   share/icons/hicolor/scalable/apps/ai.veltopost.todo.svg, and the PNG sizes rendered from it
# The translations are compiled into the program (i18n/), so no file of theirs is installed.

set(VELTO_APP_ID ai.veltopost.todo)

# --- the icon -------------------------------------------------------------------------------------
# One drawing, assets/icon/ai.veltopost.todo.svg; the PNG sizes of the hicolor theme are rendered
# from it at build time by a small Qt program, so they never drift from it.
set(VELTO_ICON_SVG ${PROJECT_SOURCE_DIR}/assets/icon/${VELTO_APP_ID}.svg)
set(VELTO_ICON_SIZES 16 24 32 48 64 128 256)
add_executable(velto-render-icon ${PROJECT_SOURCE_DIR}/assets/icon/render-icon.cpp)
target_link_libraries(velto-render-icon PRIVATE Qt6::Gui Qt6::Svg)
set(velto_icon_pngs)
foreach(size IN LISTS VELTO_ICON_SIZES)
    set(png ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${VELTO_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
        COMMAND velto-render-icon ${VELTO_ICON_SVG} ${size} ${png}
        DEPENDS velto-render-icon ${VELTO_ICON_SVG}
        COMMENT "Rendering the application icon at ${size} px"
        VERBATIM)
    list(APPEND velto_icon_pngs ${png})
endforeach()
add_custom_target(velto-icons DEPENDS ${velto_icon_pngs})
# Whatever builds the program has the pictures its installation needs.
add_dependencies(velto-todo velto-icons)

# The window's icon comes from the program's resources, so it shows from a build tree as well.
qt_add_resources(veltoui "appicon" PREFIX "/icons/app" BASE ${PROJECT_SOURCE_DIR}/assets/icon
    FILES ${VELTO_ICON_SVG})

# --- installation ---------------------------------------------------------------------------------
# The program finds its libraries where the system keeps them; a search path of its own
# ($ORIGIN/../lib, Qt's default) is not what a system package may carry.
set_target_properties(velto-todo PROPERTIES INSTALL_RPATH "")
# Its relocations are resolved at start and then made read-only, as Debian builds its programs.
target_link_options(velto-todo PRIVATE LINKER:-z,relro LINKER:-z,now)
install(FILES ${PROJECT_SOURCE_DIR}/assets/${VELTO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${VELTO_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION share/icons)
# After a direct install (not into a staging DESTDIR, where the package's triggers do it) the
# theme's icon cache is refreshed when there is one, else the new icon stays unseen.
install(CODE [[
    set(velto_hicolor "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor")
    find_program(VELTO_GTK_UPDATE_ICON_CACHE NAMES gtk-update-icon-cache gtk4-update-icon-cache)
    if(VELTO_GTK_UPDATE_ICON_CACHE AND "$ENV{DESTDIR}" STREQUAL "" AND EXISTS "${velto_hicolor}/index.theme")
        execute_process(COMMAND ${VELTO_GTK_UPDATE_ICON_CACHE} -q -t -f "${velto_hicolor}")
    endif()
]])

# The Debian package's own documents (Debian's policy, lintian): its copyright, its changelog and
# the program's manual page, the last two compressed as the policy asks.
set(VELTO_PACKAGE_NAME velto-todo)
set(VELTO_PACKAGE_MAINTAINER "Velto <todo@veltopost.ai>" CACHE STRING "The Debian package's maintainer")
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
foreach(doc changelog velto-todo.1)
    # Configure-time work, re-run whenever the source changes; -n leaves the time out, so the
    # package's bytes do not depend on the day it was built.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${doc})
    execute_process(COMMAND gzip -9n
        INPUT_FILE ${PROJECT_SOURCE_DIR}/packaging/${doc}
        OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/${doc}.gz
        RESULT_VARIABLE gzipped)
    if(NOT gzipped EQUAL 0)
        message(FATAL_ERROR "gzip could not compress packaging/${doc}")
    endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION share/doc/${VELTO_PACKAGE_NAME})
install(FILES ${PROJECT_BINARY_DIR}/packaging/velto-todo.1.gz DESTINATION share/man/man1)

# --- the Debian package ---------------------------------------------------------------------------
# Its library dependencies come from dpkg-shlibdeps. Qt's QML modules are not linked libraries, so
# that scan misses them: they come from packaging/qml-packages.txt, one line per QML import of the
# views with the packages it needs at run time (tst_Packaging keeps it in step with the imports).
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/qml-packages.txt velto_qml_lines REGEX "^[^#]")
set(velto_qml_packages)
foreach(line IN LISTS velto_qml_lines)
    string(REGEX REPLACE "^[^ \t]+[ \t]+(.*)$" "\\1" packages "${line}")
    separate_arguments(packages)
    list(APPEND velto_qml_packages ${packages})
endforeach()
list(REMOVE_DUPLICATES velto_qml_packages)
list(SORT velto_qml_packages)
list(JOIN velto_qml_packages ", " velto_qml_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VELTO_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR Velto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELTO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "to-do list that remembers what your email asks of you")
set(CPACK_PACKAGE_DESCRIPTION "Velto To Do keeps the to-dos, lists, steps and files of one\n\
signed-in person on the Velto service and shows them in one window. The\n\
service turns mail into to-dos, suggestions and promises. The application\n\
reminds before deadlines, plans the day each morning and shares lists with\n\
the people one works with.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${velto_qml_depends}")
# The completion sound, a place for the session's secrets and the icon theme the icons go into;
# the program runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop, gnome-keyring | kwalletmanager, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
