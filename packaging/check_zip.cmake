# Makes the Windows zip and checks its contents: plcburn.exe, plcburn-gui.exe, the licence, the README
# with its pages, the user guides as HTML and the examples, all in one folder named as the zip, and that
# every link and picture of its pages leads to a file it holds (-DCHECK_LINKS=check_links.py, run by
# -DPYTHON with cmark-gfm at -DCMARK).
set(work ${BUILD_DIR}/zip-check)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND cpack -G ZIP -B ${work} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(name plcburn-${VERSION}-windows-x64)
set(zip ${work}/${name}.zip)
if(NOT status EQUAL 0 OR NOT EXISTS ${zip})
    message(FATAL_ERROR "cpack made no ${zip} (${status}):\n${out}\n${err}")
endif()
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${work})
foreach(path plcburn.exe plcburn-gui.exe LICENSE README.md docs/windows.md docs/guide.zh-CN.md docs/guide.en.md
             docs/guide.zh-CN.html docs/guide.en.html examples/conveyor.wpg)
    if(NOT EXISTS ${work}/${name}/${path})
        file(GLOB_RECURSE held RELATIVE ${work} ${work}/*)
        message(FATAL_ERROR "the zip lacks ${name}/${path}; it holds: ${held}")
    endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${CHECK_LINKS} --cmark ${CMARK} ${work}/${name}
                RESULT_VARIABLE status OUTPUT_VARIABLE broken ERROR_VARIABLE broken)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the zip's pages refer to what it does not hold (${status}):\n${broken}")
endif()
file(GLOB dlls ${work}/${name}/*.dll)
if(dlls)
    message(FATAL_ERROR "the zip ships DLLs (${dlls}): the programs must be linked statically")
endif()
file(REMOVE_RECURSE ${work})
