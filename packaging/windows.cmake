# The Windows package: a zip to unpack anywhere, plcburn.exe at its top beside the licence, the README
# and the examples. plcburn keeps its settings beside itself when that folder may be written, else in
# %APPDATA%\plcburn, so nothing else is installed. The man pages and the bash completion are Linux's.
install(TARGETS plcburn RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
        FILES_MATCHING PATTERN "*.wpg" PATTERN "*.wpgsrc" PATTERN "*.items")

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME plcburn)
set(CPACK_PACKAGE_VENDOR "The plcburn developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME plcburn-${PROJECT_VERSION}-windows-x64)
# One folder inside the zip, named as the zip, so that unpacking never scatters files.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)

# Builds the zip and checks that it holds what the README's Windows section promises.
if(BUILD_TESTING)
    add_test(NAME package_zip
             COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/check_zip.cmake)
    set_tests_properties(package_zip PROPERTIES TIMEOUT 300 LABELS package)
endif()
