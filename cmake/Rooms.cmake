# One library per room of src/. A room sees its own headers and those of the rooms it reaches through
# DEPENDS: the rooms it names and, as they are linked publicly, the rooms those name in turn. Each
# room's headers are reachable through an include root of its own in the build tree, holding one link
# named after the room, so `#include "session/session.h"` from a room that does not reach the session
# finds no such file, and the build stops there instead of at the next review.
#
# The linking is public because a room's headers include those of the rooms below it (the session's
# name the link's, the code image's and the settings' types), so whoever includes them needs those
# include roots too. DEPENDS names no room that the room's own code leaves unused; a room it uses only
# through another's headers may come with that one instead. A room never sees one above it.
#
#   plcburn_room(<room> [DEPENDS <room>...] [SOURCES <source>...])
#
# makes the target `plcburn_<room>`: a static library of the sources, or an interface library when the
# room is headers only. DEPENDS names the rooms below it; their include roots and the rooms they name
# come with them.
function(plcburn_room room)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPENDS;SOURCES")
    set(target plcburn_${room})
    set(root ${PROJECT_BINARY_DIR}/rooms/${room})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${room} SYMBOLIC)

    list(TRANSFORM ARG_DEPENDS PREPEND plcburn_ OUTPUT_VARIABLE below)
    if(ARG_SOURCES)
        add_library(${target} STATIC ${ARG_SOURCES})
        target_include_directories(${target} PUBLIC ${root})
        target_link_libraries(${target} PUBLIC ${below})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${root})
        target_link_libraries(${target} INTERFACE ${below})
    endif()
endfunction()
