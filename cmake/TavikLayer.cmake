# One static library per layer of the core. A layer's link line is its list of dependencies, and
# its files may include headers only of itself and of those layers: an include that runs upwards
# (or sideways), or a Qt header, fails the build (cmake/CheckLayerIncludes.cmake) instead of
# waiting for a reviewer.
#
#   tavik_layer(NAME tavik_formats FOLDER formats SOURCES a.cpp ... DEPENDS tavik_devlog ...)
#
# A Qt library above the core (the plot's painter, the plot window) says QT: its files may then
# include Qt, and it stays out of the core's sources.

function(tavik_layer)
    cmake_parse_arguments(LAYER "QT" "NAME;FOLDER" "SOURCES;DEPENDS" ${ARGN})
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

    # Checked whenever one of the layer's files changes, before the layer is compiled.
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(JOIN files "|" joined_files)
    list(JOIN allowed "|" joined_allowed)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${LAYER_NAME}.includes-checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYER=${LAYER_FOLDER} "-DFILES=${joined_files}"
                "-DALLOWED=${joined_allowed}" -DQT=${LAYER_QT} -DSTAMP=${stamp}
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
        DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
        COMMENT "Checking the includes of ${LAYER_FOLDER}/"
        VERBATIM)
    add_custom_target(${LAYER_NAME}_includes DEPENDS ${stamp})
    add_dependencies(${LAYER_NAME} ${LAYER_NAME}_includes)

    if(NOT LAYER_QT)
        get_property(sources GLOBAL PROPERTY TAVIK_CORE_SOURCES)
        list(APPEND sources ${LAYER_SOURCES})
        set_property(GLOBAL PROPERTY TAVIK_CORE_SOURCES ${sources})
    endif()
endfunction()
