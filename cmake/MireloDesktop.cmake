# What a desktop needs besides the two programs: the desktop entry, the software centres'
# metadata, the icon in the hicolor theme at the sizes desktops ask for, the Japanese user guide
# and the manual pages; and the rules that install them with the programs (cmake --install,
# DESTDIR honoured).
include(GNUInstallDirs)

# The application id: the desktop entry's name and the metadata's id.
set(MIRELO_APP_ID io.github.mirelo.Mirelo)

set(MIRELO_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/src/res/desktop)
set(MIRELO_SHARE_OUT ${PROJECT_BINARY_DIR}/share)

# One entry text and icon for the installed ones and for those the editor writes at start.
set(_entry_in ${MIRELO_DESKTOP_DIR}/mirelo.desktop.in)
set(_metainfo_in ${MIRELO_DESKTOP_DIR}/mirelo.metainfo.xml.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_entry_in}
    ${MIRELO_DESKTOP_DIR}/mirelo.svg ${_metainfo_in})
file(READ ${_entry_in} MIRELO_DESKTOP_ENTRY)
file(READ ${MIRELO_DESKTOP_DIR}/mirelo.svg MIRELO_DESKTOP_ICON)
configure_file(${PROJECT_SOURCE_DIR}/src/platform/DesktopEntryTemplate.cpp.in
    ${PROJECT_BINARY_DIR}/generated/DesktopEntryTemplate.cpp @ONLY)
target_sources(mirelo_platform PRIVATE ${PROJECT_BINARY_DIR}/generated/DesktopEntryTemplate.cpp)
string(REPLACE "{EXEC}" "mirelo" _installed_entry "${MIRELO_DESKTOP_ENTRY}")
file(CONFIGURE OUTPUT ${MIRELO_SHARE_OUT}/applications/${MIRELO_APP_ID}.desktop
    CONTENT "${_installed_entry}" @ONLY)
set(_metainfo ${MIRELO_SHARE_OUT}/metainfo/${MIRELO_APP_ID}.metainfo.xml)
configure_file(${_metainfo_in} ${_metainfo} @ONLY)

add_executable(mirelo_guide_export ${PROJECT_SOURCE_DIR}/src/res/GuideExport.cpp)
target_link_libraries(mirelo_guide_export PRIVATE mirelo_res)
mirelo_core_check(mirelo_guide_export)
set(_guide ${MIRELO_SHARE_OUT}/doc/mirelo/guide-ja.html)
add_custom_command(OUTPUT ${_guide}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRELO_SHARE_OUT}/doc/mirelo
    COMMAND mirelo_guide_export ${_guide}
    DEPENDS mirelo_guide_export VERBATIM)
add_custom_target(mirelo_guide ALL DEPENDS ${_guide})

# mirelo-cli runs its device commands from its helper in libexec; only it is on the PATH.
install(TARGETS mirelo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mirelo-cli-device RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/mirelo)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/mirelo.1 ${PROJECT_SOURCE_DIR}/docs/man/mirelo-cli.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_guide} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirelo)

if(MIRELO_GUI)
    find_program(RSVG_CONVERT rsvg-convert REQUIRED)
    set(_svg ${MIRELO_DESKTOP_DIR}/mirelo.svg)
    set(_pngs "")
    foreach(size 16 22 24 32 48 64 128 256)
        set(_dir ${MIRELO_SHARE_OUT}/icons/hicolor/${size}x${size}/apps)
        add_custom_command(OUTPUT ${_dir}/mirelo.png
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${_dir}/mirelo.png ${_svg}
            DEPENDS ${_svg} VERBATIM)
        list(APPEND _pngs ${_dir}/mirelo.png)
        install(FILES ${_dir}/mirelo.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(mirelo_icons ALL DEPENDS ${_pngs})
    install(FILES ${_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${MIRELO_SHARE_OUT}/applications/${MIRELO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(TARGETS mirelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # mirelo-cli runs its print command from its helper in libexec.
    install(TARGETS mirelo-cli-print RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/mirelo)
endif()
