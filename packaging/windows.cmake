# The Windows packages, made by `cmake --build build/windows --target package`:
# - a zip to unpack anywhere: plcburn.exe and plcburn-gui.exe at its top beside the licence, the README
#   with its pages as they stand in the repository (docs\ with the user guides as Markdown and HTML and
#   the pictures the pages show: docs.cmake) and the examples;
# - an installer (NSIS) of the same files into Program Files\plcburn, with Start-menu entries for the
#   window and for each user guide, the .wpg association opening the window, and an uninstaller listed
#   in Add/Remove Programs.
# Both programs keep their settings beside themselves when that folder may be written, else (an
# installed copy in Program Files) in %APPDATA%\plcburn, so nothing else is installed. The man pages
# and the bash completion are Linux's.
install(TARGETS plcburn plcburn-gui RUNTIME DESTINATION .)
plcburn_install_pages(.)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
        FILES_MATCHING PATTERN "*.wpg" PATTERN "*.wpgsrc" PATTERN "*.items")

set(CPACK_GENERATOR "ZIP;NSIS")
# The values below reach makensis as written here (quotes and backslashes included).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME plcburn)
set(CPACK_PACKAGE_VENDOR "The plcburn developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME plcburn-${PROJECT_VERSION}-windows-x64)
# One folder inside the zip, named as the zip, so that unpacking never scatters files (set for the zip
# alone: the installer has a folder of its own).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cpack_options.cmake)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

# The installer. A 64-bit installer (NSIS's amd64 target) for 64-bit programs: it installs into the
# 64-bit Program Files and writes the 64-bit registry, which 64-bit Explorer reads for the association.
set(plcburn_nsis ${CMAKE_CURRENT_SOURCE_DIR}/nsis)
string(JOIN "\n" CPACK_NSIS_DEFINES
     "  Target amd64-unicode"
     "  !include \"${plcburn_nsis}/plcburn.nsh\"")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY plcburn)
set(CPACK_NSIS_PACKAGE_NAME plcburn)
set(CPACK_NSIS_DISPLAY_NAME plcburn)
# Without the version, so that a newer installer finds an older copy's uninstall entry and, with the
# next setting, removes that copy before it installs.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY plcburn)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/winapp/plcburn.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/winapp/plcburn.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME plcburn-gui.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "${PROJECT_HOMEPAGE_URL}")
# The Start-menu entries, the association and their removal: nsis/plcburn.nsh.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "  !insertmacro PlcburnCreateShortcut")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  !insertmacro PlcburnDeleteShortcut")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "  !insertmacro PlcburnWriteAssociation")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "  !insertmacro PlcburnRemoveAssociation")
# The PATH is left alone: the Start-menu entry opens the window, and a console user of plcburn.exe
# names its folder or uses the zip. The finish page starts nothing either: a window started by the
# elevated installer would run as the administrator, not as the user who then works with it.
set(CPACK_NSIS_MODIFY_PATH OFF)
include(CPack)

if(BUILD_TESTING)
    # Builds the zip and checks that it holds what docs/windows.md promises.
    add_test(NAME package_zip
             COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
                     -DPYTHON=${Python3_EXECUTABLE} -DCMARK=${PLCBURN_CMARK_GFM} -DCHECK_LINKS=${plcburn_check_links}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/check_zip.cmake)
    set_tests_properties(package_zip PROPERTIES TIMEOUT 300 LABELS package)
    # Builds the installer and installs, reinstalls and uninstalls it silently under wine.
    add_test(NAME package_installer
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_installer.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
    set_tests_properties(package_installer PROPERTIES TIMEOUT 300 LABELS "package;windows" SKIP_RETURN_CODE 77)
endif()
