# The pages both packages carry, and the user guides as HTML pages.
#
# The target `guides` (part of every build) renders docs/guide.zh-CN.md and docs/guide.en.md into
# bin/docs/guide.zh-CN.html and bin/docs/guide.en.html beside the pictures they show: the windows' F1
# opens <the executable's folder>/docs/guide.LANG.html, and, installed, the same file below
# ../share/doc/plcburn. cmark-gfm renders them as GitHub shows the Markdown (render_guide.py).
#
# plcburn_install_pages(DESTINATION) installs the README at DESTINATION and the pages it leads to below
# it as they stand in the repository, so that every relative link of every page works where installed:
# docs/ with its pages, the guides as Markdown and HTML, and the pictures the pages show (those alone),
# the simulated PLC's, the fuzz targets' and the rooms' READMEs. The package checks follow every link
# (check_links.py).

find_package(Python3 COMPONENTS Interpreter)
find_program(PLCBURN_CMARK_GFM cmark-gfm)
# Without the guides the packages would go out without them: the build stops instead.
if(NOT Python3_Interpreter_FOUND OR NOT PLCBURN_CMARK_GFM)
    message(FATAL_ERROR "The user guides are rendered as HTML with cmark-gfm and Python 3, and one of them is "
                        "missing: run ./scripts/install-deps.sh")
endif()

set(plcburn_render_guide ${CMAKE_CURRENT_LIST_DIR}/render_guide.py)
set(plcburn_check_links ${CMAKE_CURRENT_LIST_DIR}/check_links.py)
set(plcburn_guides ${PROJECT_SOURCE_DIR}/docs/guide.zh-CN.md ${PROJECT_SOURCE_DIR}/docs/guide.en.md)
# The pages as paths below the repository.
file(GLOB plcburn_doc_pages RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
     ${PROJECT_SOURCE_DIR}/src/*/README.md)
list(APPEND plcburn_doc_pages README.md tools/plcsim/README.md fuzz/README.md)

# plcburn_pictures(<variable> PAGE...): the pictures the pages show, as paths below the repository.
# The pages are read again when one changes, so that a new picture is built and installed.
function(plcburn_pictures variable)
    execute_process(
        COMMAND ${Python3_EXECUTABLE} ${plcburn_render_guide} --cmark ${PLCBURN_CMARK_GFM} --root ${PROJECT_SOURCE_DIR}
                pictures ${ARGN}
        OUTPUT_VARIABLE pictures RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "render_guide.py could not read the pages (${status}): ${error}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN} ${plcburn_render_guide})
    string(REGEX REPLACE "\n$" "" pictures "${pictures}")
    string(REPLACE "\n" ";" pictures "${pictures}")
    set(${variable} ${pictures} PARENT_SCOPE)
endfunction()

plcburn_pictures(plcburn_guide_pictures ${plcburn_guides})
set(plcburn_doc_page_files ${plcburn_doc_pages})
list(TRANSFORM plcburn_doc_page_files PREPEND ${PROJECT_SOURCE_DIR}/)
plcburn_pictures(plcburn_page_pictures ${plcburn_doc_page_files})

# The build's copy mirrors the repository below bin/, as the installed one does below the README.
set(plcburn_guide_html)
foreach(guide ${plcburn_guides})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${guide})
    string(REGEX REPLACE "\\.md$" ".html" path ${path})
    list(APPEND plcburn_guide_html ${path})
endforeach()
set(plcburn_guide_outputs ${plcburn_guide_html} ${plcburn_guide_pictures})
list(TRANSFORM plcburn_guide_outputs PREPEND ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/)
set(plcburn_guide_picture_files ${plcburn_guide_pictures})
list(TRANSFORM plcburn_guide_picture_files PREPEND ${PROJECT_SOURCE_DIR}/)
add_custom_command(
    OUTPUT ${plcburn_guide_outputs}
    COMMAND ${Python3_EXECUTABLE} ${plcburn_render_guide} --cmark ${PLCBURN_CMARK_GFM} --root ${PROJECT_SOURCE_DIR}
            html ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${plcburn_guides}
    DEPENDS ${plcburn_guides} ${plcburn_guide_picture_files} ${plcburn_render_guide}
            ${CMAKE_CURRENT_LIST_DIR}/markdown_pages.py ${CMAKE_CURRENT_LIST_DIR}/guide_page.html
    COMMENT "Rendering the user guides as HTML")
add_custom_target(guides ALL DEPENDS ${plcburn_guide_outputs})

function(plcburn_install_pages destination)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${destination})
    foreach(path ${plcburn_doc_pages} ${plcburn_page_pictures} ${plcburn_guide_html})
        set(source ${PROJECT_SOURCE_DIR}/${path})
        if(path IN_LIST plcburn_guide_html)
            set(source ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${path})
        endif()
        get_filename_component(folder ${path} DIRECTORY)
        install(FILES ${source} DESTINATION ${destination}/${folder})
    endforeach()
endfunction()

if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING)
    # The renderer and the link check on small pages made for each fault.
    add_test(NAME guide_pages COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/packaging/guide_pages_test.py)
    set_tests_properties(guide_pages PROPERTIES TIMEOUT 60 LABELS unit
                         ENVIRONMENT
                         "PLCBURN_CMARK_GFM=${PLCBURN_CMARK_GFM};PLCBURN_PACKAGING=${CMAKE_CURRENT_LIST_DIR}")
endif()
