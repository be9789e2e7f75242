# One static library per layer of the core. A layer's link line is its list of dependencies, and
# its files may include headers only of itself and of those layers: an include that runs upwards
# (or sideways), or a Qt header, fails the build (cmake/CheckLayerIncludes.cmake) instead of
# waiting for a reviewer.
#
#   tavik_layer(NAME tavik_formats FOLDER formats SOURCES a.cpp ... DEPENDS tavik_devlog ...)
#
# A Qt library above the core (the plot's painter, the plot window) says QT: its files may then
# include Qt, and it stays out of the core's sources.
#
# A front end made otherwise (the command line, the Python module, the windows) gets the same
# check on its existing target, once its link line is complete:
#
#   tavik_check_includes(TARGET tavik_app FOLDER app)
#
# Qt is allowed where the target links it, itself or through a Qt library of its link line.
# SYSTEM lets every file of the target include the operating system's headers (a front end of one
# platform); without it only files named *Posix.cpp or *Win32.cpp may.

# Checks the includes of TARGET's files in FOLDER (its sources and the folder's headers) against
# what TARGET links: its own folder and the folders of the libraries on its link line, with theirs.
# Records the result, so that a target linking this one may include it in turn.
function(tavik_check_includes)
    cmake_parse_arguments(CHECK "QT;SYSTEM" "TARGET;FOLDER" "" ${ARGN})

    set(allowed ${CHECK_FOLDER})
    set(qt ${CHECK_QT})
    get_target_property(links ${CHECK_TARGET} LINK_LIBRARIES)
    foreach(dependency IN LISTS links)
        get_property(folders GLOBAL PROPERTY TAVIK_LAYER_ALLOWED_${dependency})
        list(APPEND allowed ${folders})
        get_property(linksQt GLOBAL PROPERTY TAVIK_LAYER_QT_${dependency})
        if(linksQt OR dependency MATCHES "^Qt6::")
            set(qt ON)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_property(GLOBAL PROPERTY TAVIK_LAYER_ALLOWED_${CHECK_TARGET} ${allowed})
    set_property(GLOBAL PROPERTY TAVIK_LAYER_QT_${CHECK_TARGET} ${qt})

    # The target's own sources only (a folder may hold several targets, each with its own links),
    # and every header of the folder.
    get_target_property(sources ${CHECK_TARGET} SOURCES)
    set(files "")
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.(cpp|h)$")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
            list(APPEND files ${source})
        endif()
    endforeach()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(APPEND files ${headers})
    list(REMOVE_DUPLICATES files)

    # Checked whenever one of the files changes, before the target is compiled.
    list(JOIN files "|" joined_files)
    list(JOIN allowed "|" joined_allowed)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${CHECK_TARGET}.includes-checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYER=${CHECK_FOLDER} "-DFILES=${joined_files}"
                "-DALLOWED=${joined_allowed}" -DQT=${qt} -DSYSTEM=${CHECK_SYSTEM}
                -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
        DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
        COMMENT "Checking the includes of ${CHECK_TARGET} in ${CHECK_FOLDER}/"
        VERBATIM)
    add_custom_target(${CHECK_TARGET}_includes DEPENDS ${stamp})
    add_dependencies(${CHECK_TARGET} ${CHECK_TARGET}_includes)
endfunction()

# The core does the conversions, and the build the README's commands make (RelWithDebInfo) is the
# one a user starts first: its code is optimised as in the release build, debug information kept,
# so that it converts at the speed bench/ measures (at -O2 it took up to a quarter longer).
function(tavik_optimize_as_release TARGET)
    target_compile_options(${TARGET} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O3>)
endfunction()

function(tavik_layer)
    cmake_parse_arguments(LAYER "QT" "NAME;FOLDER" "SOURCES;DEPENDS" ${ARGN})
    list(TRANSFORM LAYER_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    add_library(${LAYER_NAME} STATIC ${LAYER_SOURCES})
    target_include_directories(${LAYER_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${LAYER_NAME} PUBLIC ${LAYER_DEPENDS})

    if(LAYER_QT)
        tavik_check_includes(TARGET ${LAYER_NAME} FOLDER ${LAYER_FOLDER} QT)
    else()
        tavik_optimize_as_release(${LAYER_NAME})
        tavik_check_includes(TARGET ${LAYER_NAME} FOLDER ${LAYER_FOLDER})
        get_property(sources GLOBAL PROPERTY TAVIK_CORE_SOURCES)
        list(APPEND sources ${LAYER_SOURCES})
        set_property(GLOBAL PROPERTY TAVIK_CORE_SOURCES ${sources})
    endif()
endfunction()
