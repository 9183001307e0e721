# Installation layout and the Debian package: `cmake --build <build> --target package`.
# The programs are installed by their own folders (src/, tools/); this file adds what ships
# beside them: templates, desktop entry, icons, manual pages and the package's documents.

set(TAVOLIN_MAINTAINER "Tavolin Developers <developers@tavolin.example.com>")
set(_packaging ${CMAKE_CURRENT_LIST_DIR})
set(_generated ${PROJECT_BINARY_DIR}/packaging)

# Report templates, where the program looks for them: <GenericDataLocation>/tavolin/templates.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/templates/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tavolin/templates
    FILES_MATCHING PATTERN "*.html")

install(FILES ${_packaging}/tavolin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/tavolin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Bitmap icons are drawn from the SVG at build time; none is kept in the sources.
find_program(TAVOLIN_RSVG_CONVERT rsvg-convert)
if(TAVOLIN_RSVG_CONVERT)
    set(_icons)
    foreach(_size 16 32 48 64 128 256)
        set(_png ${_generated}/icons/${_size}x${_size}/tavolin.png)
        add_custom_command(OUTPUT ${_png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_generated}/icons/${_size}x${_size}
            COMMAND ${TAVOLIN_RSVG_CONVERT} --width ${_size} --height ${_size} --output ${_png} ${_packaging}/tavolin.svg
            DEPENDS ${_packaging}/tavolin.svg
            COMMENT "Drawing the ${_size}x${_size} icon"
            VERBATIM)
        list(APPEND _icons ${_png})
        install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
    endforeach()
    add_custom_target(tavolin_icons ALL DEPENDS ${_icons})
else()
    message(STATUS "rsvg-convert not found (Debian: librsvg2-bin): the bitmap icons are left out of the installation")
endif()

# Manual pages and the changelog, gzipped without a time stamp so that the package is reproducible.
find_program(TAVOLIN_GZIP gzip REQUIRED)
set(_gzipped)
foreach(_page tavolin tavolin-admin)
    configure_file(${_packaging}/${_page}.1.in ${_generated}/${_page}.1 @ONLY)
    add_custom_command(OUTPUT ${_generated}/${_page}.1.gz
        COMMAND ${TAVOLIN_GZIP} -9 -n -c ${_generated}/${_page}.1 > ${_generated}/${_page}.1.gz
        DEPENDS ${_generated}/${_page}.1
        VERBATIM)
    list(APPEND _gzipped ${_generated}/${_page}.1.gz)
    install(FILES ${_generated}/${_page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(${_packaging}/changelog.in ${_generated}/changelog @ONLY)
add_custom_command(OUTPUT ${_generated}/changelog.gz
    COMMAND ${TAVOLIN_GZIP} -9 -n -c ${_generated}/changelog > ${_generated}/changelog.gz
    DEPENDS ${_generated}/changelog
    VERBATIM)
list(APPEND _gzipped ${_generated}/changelog.gz)
add_custom_target(tavolin_package_documents ALL DEPENDS ${_gzipped})
install(FILES ${_generated}/changelog.gz ${_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavolin)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavolin)
set(CPACK_PACKAGE_VENDOR "The Tavolin developers")
set(CPACK_PACKAGE_CONTACT "${TAVOLIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hotel revenue, rates, cashier and guest-service program")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tavolin is the desktop program of the hotels of one management company: the
revenue dashboard and monitor, rate shopping and loading, the front-desk
cashier, guest-service logs, loyalty points and gift certificates, staff
schedules, and user and property administration, all working against shared
databases (embedded SQLite or a MariaDB server).
.
tavolin-admin creates and upgrades the databases, backs them up and restores
them, and can fill a demo company into them.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The database drivers are plugins that Qt loads by name, so shlibdeps cannot see them.
# (libxlsxwriter and libcurl are loaded at run time, not linked, so the package names them itself.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-mysql, libxlsxwriter4, libcurl4")
# tavolin-admin backup and restore of server databases run the server's client programs.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mariadb-client")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
