# Makes the .deb of a configured build tree (-DBUILD_DIR=...) and checks it: the files it must hold, that
# every link and picture of its pages leads to a file it holds (-DCHECK_LINKS=check_links.py, run by
# -DPYTHON with cmark-gfm at -DCMARK), its dependencies, and a write of an installed example into the
# installed simulator from the unpacked files.
set(work ${BUILD_DIR}/package-check)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

execute_process(COMMAND cpack -G DEB -B ${work} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB deb ${work}/plcburn_${VERSION}_*.deb)
if(NOT status EQUAL 0 OR NOT deb)
    message(FATAL_ERROR "cpack made no package (${status})")
endif()

execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE contents)
set(expected
    ./usr/bin/plcburn
    ./usr/libexec/plcburn/plcsim
    ./usr/share/man/man1/plcburn.1
    ./usr/share/man/man1/plcsim.1
    ./usr/share/bash-completion/completions/plcburn
    ./usr/share/doc/plcburn/LICENSE
    ./usr/share/doc/plcburn/docs/command-line.md
    ./usr/share/doc/plcburn/README.md
    ./usr/share/doc/plcburn/docs/guide.zh-CN.md
    ./usr/share/doc/plcburn/docs/guide.en.md
    ./usr/share/doc/plcburn/docs/guide.zh-CN.html
    ./usr/share/doc/plcburn/docs/guide.en.html
    ./usr/share/doc/plcburn/plc_sys.ini
    ./usr/share/doc/plcburn/examples/conveyor.wpg)
# The window, when it was built, with what the desktop needs to offer it for *.wpg files.
if(EXISTS ${BUILD_DIR}/bin/plcburn-gui)
    list(APPEND expected ./usr/bin/plcburn-gui ./usr/share/man/man1/plcburn-gui.1
         ./usr/share/applications/plcburn-gui.desktop
         ./usr/share/icons/hicolor/scalable/apps/plcburn.svg ./usr/share/mime/packages/plcburn-wpg.xml)
endif()
foreach(path ${expected})
    string(FIND "${contents}" " ${path}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -f ${deb} Depends OUTPUT_VARIABLE depends)
# plcsim's libmodbus; the serial line itself is our own code.
set(needed libmodbus5)
# The window's Chinese font (either will do) and Qt's Chinese texts, which no linked library brings.
if(EXISTS ${BUILD_DIR}/bin/plcburn-gui)
    list(APPEND needed "fonts-wqy-microhei | fonts-noto-cjk" qt6-translations-l10n)
endif()
string(REPLACE ", " ";" dependencies "${depends}")
string(STRIP "${dependencies}" dependencies)
foreach(dependency ${needed})
    set(found FALSE)
    foreach(present ${dependencies})
        # A library's dependency carries its version; the window's are named as they stand.
        string(FIND "${present}" "${dependency} (" versioned)
        if(present STREQUAL dependency OR versioned EQUAL 0)
            set(found TRUE)
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "the package does not depend on ${dependency}: ${depends}")
    endif()
endforeach()

if(depends MATCHES "libqt6serialbus")
    message(FATAL_ERROR "the package still depends on Qt SerialBus: ${depends}")
endif()

execute_process(COMMAND dpkg-deb -x ${deb} ${work}/root RESULT_VARIABLE status)
# The pages as a reader of the installed folder follows them: the README's links, the guides' pictures
# and their links between each other and to their headings.
execute_process(COMMAND ${PYTHON} ${CHECK_LINKS} --cmark ${CMARK} ${work}/root/usr/share/doc/plcburn
                RESULT_VARIABLE status OUTPUT_VARIABLE broken ERROR_VARIABLE broken)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the package's pages refer to what it does not hold (${status}):\n${broken}")
endif()
# The command line needs no Qt: a production line's machine without a desktop runs it.
execute_process(COMMAND objdump -p ${work}/root/usr/bin/plcburn OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR headers MATCHES "NEEDED +libQt")
    message(FATAL_ERROR "the installed plcburn links Qt (${status}):\n${headers}")
endif()

# The man pages as man shows them: formatted without a warning, a NAME line that lexgrog (which makes
# whatis and apropos work) reads, every section users look for, and no path of the machine that built
# them. The completion must not name such a path either.
file(GLOB pages ${work}/root/usr/share/man/man1/*.1)
foreach(page ${pages})
    get_filename_component(name ${page} NAME_WE)
    execute_process(COMMAND man --warnings -l ${page} RESULT_VARIABLE status OUTPUT_VARIABLE shown
                    ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "man -l ${name}.1 failed (${status}):\n${warnings}")
    endif()
    execute_process(COMMAND lexgrog ${page} RESULT_VARIABLE status OUTPUT_VARIABLE whatis)
    if(NOT status EQUAL 0 OR NOT whatis MATCHES "\"${name} - [a-z]")
        message(FATAL_ERROR "lexgrog finds no NAME line in ${name}.1 (${status}): ${whatis}")
    endif()
    set(sections NAME SYNOPSIS DESCRIPTION OPTIONS "SEE ALSO")
    if(name STREQUAL "plcburn")
        list(APPEND sections COMMANDS "EXIT STATUS" ENVIRONMENT FILES DIAGNOSTICS EXAMPLES)
    endif()
    foreach(section IN LISTS sections)
        string(FIND "${shown}" "\n${section}\n" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${name}.1 has no section ${section}:\n${shown}")
        endif()
    endforeach()
endforeach()
if(NOT pages)
    message(FATAL_ERROR "the package holds no man pages")
endif()
# The window's page is written by hand: it must name every option the window's help lists.
if(EXISTS ${work}/root/usr/bin/plcburn-gui)
    execute_process(COMMAND ${work}/root/usr/bin/plcburn-gui --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    execute_process(COMMAND man -l ${work}/root/usr/share/man/man1/plcburn-gui.1 OUTPUT_VARIABLE shown)
    string(REGEX MATCHALL "  --[a-z-]+" options "${help}")
    if(NOT status EQUAL 0 OR NOT options)
        message(FATAL_ERROR "plcburn-gui --help failed (${status}): ${help}")
    endif()
    foreach(option IN LISTS options)
        string(STRIP "${option}" option)
        string(FIND "${shown}" "${option}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "plcburn-gui.1 does not name ${option}, which plcburn-gui --help lists")
        endif()
    endforeach()
endif()
foreach(file ${pages} ${work}/root/usr/share/bash-completion/completions/plcburn)
    file(READ ${file} text)
    foreach(folder ${BUILD_DIR} ${SOURCE_DIR})
        string(FIND "${text}" "${folder}" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "${file} names the build's folder ${folder}")
        endif()
    endforeach()
endforeach()
execute_process(COMMAND ${work}/root/usr/bin/plcburn write ${work}/root/usr/share/doc/plcburn/examples/conveyor.wpg
                        --simulate --yes
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed plcburn could not burn the installed example (${status}):\n${err}")
endif()
file(REMOVE_RECURSE ${work})
