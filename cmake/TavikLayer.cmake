# One static library per layer of the core. A layer's link line is its list of dependencies, and
# its sources may include headers only of itself and of those layers: an include that runs
# upwards (or sideways) stops the configure step instead of waiting for a reviewer.
#
#   tavik_layer(NAME tavik_formats FOLDER formats SOURCES a.cpp ... DEPENDS tavik_devlog ...)

function(tavik_layer)
    cmake_parse_arguments(LAYER "" "NAME;FOLDER" "SOURCES;DEPENDS" ${ARGN})
    list(TRANSFORM LAYER_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    add_library(${LAYER_NAME} STATIC ${LAYER_SOURCES})
    target_include_directories(${LAYER_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${LAYER_NAME} PUBLIC ${LAYER_DEPENDS})

    # The folders this layer may look into: its own and, through its dependencies, theirs.
    set(allowed ${LAYER_FOLDER})
    foreach(dependency IN LISTS LAYER_DEPENDS)
        get_property(folders GLOBAL PROPERTY TAVIK_LAYER_ALLOWED_${dependency})
        list(APPEND allowed ${folders})
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_property(GLOBAL PROPERTY TAVIK_LAYER_ALLOWED_${LAYER_NAME} ${allowed})

    set(core_layers devlog fileio formats convert texts)
    file(GLOB files ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^#include [<\"]")
        foreach(line IN LISTS includes)
            if(line MATCHES "^#include \"([a-z]+)/")
                set(folder ${CMAKE_MATCH_1})
                if(NOT folder IN_LIST allowed)
                    message(FATAL_ERROR "${file}: ${line}: ${LAYER_FOLDER}/ may include only "
                                        "${allowed}")
                endif()
            elseif(line MATCHES "^#include <Q")
                message(FATAL_ERROR "${file}: ${line}: the core uses no Qt")
            endif()
        endforeach()
    endforeach()

    get_property(sources GLOBAL PROPERTY TAVIK_CORE_SOURCES)
    list(APPEND sources ${LAYER_SOURCES})
    set_property(GLOBAL PROPERTY TAVIK_CORE_SOURCES ${sources})
endfunction()
