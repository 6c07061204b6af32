# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE in windows.cmake).
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
