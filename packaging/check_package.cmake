# Makes the .deb of a configured build tree (-DBUILD_DIR=...) and checks it: the files it must hold, its
# dependencies, and a write of an installed example into the installed simulator from the unpacked files.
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
    ./usr/share/bash-completion/completions/plcburn
    ./usr/share/doc/plcburn/LICENSE
    ./usr/share/doc/plcburn/plc_sys.ini
    ./usr/share/doc/plcburn/examples/conveyor.wpg)
# The window, when it was built, with what the desktop needs to offer it for *.wpg files.
if(EXISTS ${BUILD_DIR}/bin/plcburn-gui)
    list(APPEND expected ./usr/bin/plcburn-gui ./usr/share/applications/plcburn-gui.desktop
         ./usr/share/icons/hicolor/scalable/apps/plcburn.svg ./usr/share/mime/packages/plcburn-wpg.xml)
endif()
foreach(path ${expected})
    string(FIND "${contents}" " ${path}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -f ${deb} Depends OUTPUT_VARIABLE depends)
set(needed libqt6serialbus6 libmodbus5)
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

execute_process(COMMAND dpkg-deb -x ${deb} ${work}/root RESULT_VARIABLE status)
execute_process(COMMAND ${work}/root/usr/bin/plcburn write ${work}/root/usr/share/doc/plcburn/examples/conveyor.wpg
                        --simulate --yes
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed plcburn could not burn the installed example (${status}):\n${err}")
endif()
file(REMOVE_RECURSE ${work})
