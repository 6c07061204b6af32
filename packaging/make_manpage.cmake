# Turns `plcburn --help` into a man page: -DPLCBURN=<program> -DOUTPUT=<file> -DVERSION=<x.y.z>.
execute_process(COMMAND ${PLCBURN} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "plcburn --help failed: ${status}")
endif()
# roff treats a leading dot or backslash as markup.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "\n\\." "\n\\\\&." help "${help}")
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
.SH SEE ALSO
The README in /usr/share/doc/plcburn.
")
