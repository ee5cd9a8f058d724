# Install rules, and the packages CPack makes from them (scripts/package): on Linux a Debian package of the
# native programs, in a Windows build a zip of the .exe with the 32-bit build beside it.
set(ECU_PACKAGE_NAME ecu-monitor)
set(CPACK_PACKAGE_NAME ${ECU_PACKAGE_NAME})
set(CPACK_VERBATIM_VARIABLES ON)
# Installing, and so packaging, builds only what is installed (scripts/package builds it), not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_VENDOR "Tarvik ECU Monitor developers")
set(CPACK_PACKAGE_CONTACT "Tarvik ECU Monitor developers <ecu-monitor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "engine dashboard for K-line ECUs")
# The extended description of the Debian package, in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvik ECU Monitor shows the live data of a car's engine control unit on ten\n"
    "bar gauges and twelve fault lamps, read over a K-line (\"kkl\") serial cable,\n"
    "and logs it to a CSV file. It reads the 16-valve engines' ECUs and wakes the\n"
    "20-valve ones. ecu-log-view charts a recorded log against time. ecu-sim, a\n"
    "simulator of the cable and an ECU on a pseudo-terminal, lets the dashboard run\n"
    "with no car and plays a recorded log back to it.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(ECU_WIN32_BUILD "" CACHE PATH
        "A 32-bit build whose ecu-monitor.exe and ecu-log-view.exe go in the zip beside the 64-bit ones")
    install(TARGETS ecu-monitor ecu-log-view RUNTIME DESTINATION .)
    if(ECU_WIN32_BUILD)
        foreach(program ecu-monitor ecu-log-view)
            install(PROGRAMS ${ECU_WIN32_BUILD}/${program}.exe DESTINATION . RENAME ${program}-32bit.exe)
        endforeach()
    endif()
    # A README written for Windows users, CR LF; the licence named for the editor that opens it on Windows.
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)
    install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
    # Starts the program in workshop mode: a double-click away, with no command line to type.
    install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/windows/ecu-monitor-workshop.cmd DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${ECU_PACKAGE_NAME}-${PROJECT_VERSION}-windows)
    include(CPack)
    return()
endif()

include(GNUInstallDirs)
set(ECU_LINUX_FILES ${CMAKE_SOURCE_DIR}/packaging/linux)
set(ECU_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ECU_PACKAGE_NAME})
# Debian 12 installs the rules of packages here (on later releases /usr/lib/udev/rules.d).
set(ECU_UDEV_RULES_DIR /lib/udev/rules.d CACHE PATH "Where udev reads the rules that packages install")
find_program(HELP2MAN help2man)
add_custom_target(ecu-package-files)

# ecu_install_program(<target> <what it is, for its manual page> [WINDOW]): installs the program if it is
# built, with a manual page made from its --help and --version and, for a window program, its desktop entry
# and icon, packaging/linux/<target>.desktop and <target>.svg. The target ecu-package-files builds all that
# the package installs.
function(ecu_install_program target summary)
    if(NOT TARGET ${target})
        return()
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    add_dependencies(ecu-package-files ${target})
    if(HELP2MAN)
        set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${HELP2MAN} --no-info --section 1 --name ${summary} --output ${page} $<TARGET_FILE:${target}>
            COMMAND gzip -9nf ${page}
            DEPENDS ${target} VERBATIM)
        add_custom_target(${target}-man-page DEPENDS ${page}.gz)
        add_dependencies(ecu-package-files ${target}-man-page)
        install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
    if("WINDOW" IN_LIST ARGN)
        install(FILES ${ECU_LINUX_FILES}/${target}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
        install(FILES ${ECU_LINUX_FILES}/${target}.svg
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
    endif()
endfunction()

ecu_install_program(ecu-monitor "engine dashboard for K-line ECUs" WINDOW)
ecu_install_program(ecu-log-view "charts of the dashboard's engine data logs" WINDOW)
ecu_install_program(ecu-sim "K-line cable and ECU simulator on a pseudo-terminal")

install(FILES ${ECU_LINUX_FILES}/70-ecu-monitor-cables.rules DESTINATION ${ECU_UDEV_RULES_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${ECU_LINUX_FILES}/copyright DESTINATION ${ECU_DOC_DIR})
# The changelog, compressed without a time stamp as Debian wants it and named as for a package made from
# its own sources (a version without a Debian revision); dated by SOURCE_DATE_EPOCH when that is set.
string(TIMESTAMP ECU_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${ECU_LINUX_FILES}/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/changelog VERBATIM)
add_custom_target(ecu-changelog DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
add_dependencies(ecu-package-files ecu-changelog)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${ECU_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt picks its Wayland platform itself where a Wayland desktop runs and the plugin is there; without it, Qt
# falls back to X11 through XWayland, or does not start where only Wayland is offered.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
