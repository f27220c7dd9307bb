# Run by CPack on the staged files of the Debian package before it is built: compresses the
# manual pages as Debian does (gzip -9n, no name or time stamp inside), and adds the
# compressed changelog and the copyright file to the package's documentation folder.
set(_usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${_usr}/bin)
    message(FATAL_ERROR "the staged files are not in ${_usr}")
endif()
find_program(_gzip gzip REQUIRED)
set(_doc ${_usr}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${_doc})
file(COPY ${CPACK_MIRELO_PACKAGING_DIR}/copyright DESTINATION ${_doc}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY ${CPACK_MIRELO_PACKAGING_DIR}/changelog DESTINATION ${_doc}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(GLOB _pages ${_usr}/share/man/man1/*.1)
foreach(_file IN LISTS _pages ITEMS ${_doc}/changelog)
    execute_process(COMMAND ${_gzip} -9nf ${_file} RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
        message(FATAL_ERROR "gzip ${_file} failed")
    endif()
endforeach()
