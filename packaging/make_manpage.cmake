# Turns `plcburn --help` and each command's --help into a man page:
# -DPLCBURN=<program> -DOUTPUT=<file> -DVERSION=<x.y.z>.
function(help_of output)
    execute_process(COMMAND ${PLCBURN} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "plcburn ${ARGN} --help failed: ${status}")
    endif()
    # roff treats a leading dot or backslash as markup.
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "\n\\." "\n\\\\&." text "${text}")
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

help_of(help)
# The commands are the first word of the lines that start with two spaces in the "commands:" section.
string(REGEX MATCH "commands:\n([^\n]*\n)*\n" section "${help}")
string(REPLACE "\n" ";" lines "${section}")
set(commands "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^  ([a-z]+)( |$)")
        continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    help_of(command_help ${name})
    string(APPEND commands ".SS ${name}\n.nf\n${command_help}.fi\n")
endforeach()

string(TIMESTAMP year "%Y")
file(WRITE ${OUTPUT} ".TH PLCBURN 1 \"${year}\" \"plcburn ${VERSION}\" \"User Commands\"
.SH NAME
plcburn \\- burn ladder programs into PLCs over serial Modbus RTU
.SH SYNOPSIS
.B plcburn
\\fICOMMAND\\fR [\\fIOPTIONS\\fR]
.SH DESCRIPTION
.nf
${help}.fi
.SH COMMANDS
${commands}.SH SEE ALSO
The README in /usr/share/doc/plcburn.
")
