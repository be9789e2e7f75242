# Builds a small project with the layer functions of cmake/TavikLayer.cmake: a front end made
# without tavik_layer must be held to what it links, as a layer is. ROOT is the repository,
# WORK an empty folder to build in. Each case is one target whose one file includes one header.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/cmake/TavikLayer.cmake ${ROOT}/cmake/CheckLayerIncludes.cmake
     DESTINATION ${WORK}/source/cmake)

# name | links | file | the include | expected: empty when it builds, otherwise words of the
# check's message
set(cases
    "linked|low_lib|Front.cpp|#include \"low/Low.h\"|"
    "below what it links|low_lib|Front.cpp|#include \"base/Base.h\"|"
    "not linked|low_lib|Front.cpp|#include \"side/Side.h\"|may include only front2, low, base"
    "Qt not linked|low_lib|Front.cpp|#include <QString>|uses no Qt"
    "Qt linked|Qt6::Core|Front.cpp|#include <QString>|"
    "Qt through a layer that links it|view_lib|Front.cpp|#include <QString>|"
    "system header|low_lib|Front.cpp|#include <unistd.h>|one platform"
    "system header in a platform file|low_lib|FrontPosix.cpp|#include <unistd.h>|")

set(lists "cmake_minimum_required(VERSION 3.25)\nproject(IncludeCheck CXX)\n"
          "include(cmake/TavikLayer.cmake)\n"
          "add_library(Qt6::Core INTERFACE IMPORTED)\n")
# Four layers: low stands on base; side beside them; view on Qt.
foreach(layer "base|Base|" "low|Low|base_lib" "side|Side|" "view|View|Qt6::Core")
    string(REPLACE "|" ";" fields "${layer}")
    list(GET fields 0 folder)
    list(GET fields 1 name)
    list(GET fields 2 depends)
    file(WRITE ${WORK}/source/${folder}/${name}.h "#pragma once\n")
    file(WRITE ${WORK}/source/${folder}/${name}.cpp "int ${folder}Value = 0;\n")
    file(WRITE ${WORK}/source/${folder}/CMakeLists.txt
         "tavik_layer(NAME ${folder}_lib FOLDER ${folder} SOURCES ${name}.cpp DEPENDS ${depends})\n")
    string(APPEND lists "add_subdirectory(${folder})\n")
endforeach()

set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 1 links)
    list(GET fields 2 file)
    list(GET fields 3 include)
    # Each case stands in a folder of its own, as a front end does.
    file(WRITE ${WORK}/source/front${index}/CMakeLists.txt
         "add_library(front${index} STATIC ${file})\n"
         "target_link_libraries(front${index} PRIVATE ${links})\n"
         "tavik_check_includes(TARGET front${index} FOLDER front${index})\n")
    file(WRITE ${WORK}/source/front${index}/${file} "${include}\nint front${index} = 0;\n")
    string(APPEND lists "add_subdirectory(front${index})\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${WORK}/source/CMakeLists.txt ${lists})

execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -G Ninja
                RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "the fixture does not configure:\n${output}")
endif()

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(LENGTH fields count)
    set(expected "")
    if(count GREATER 4)
        list(GET fields 4 expected)
    endif()
    # The message comes wrapped.
    string(REPLACE " " "[ \n]+" pattern "${expected}")
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target front${index}_includes
                    RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "" AND NOT built EQUAL 0)
        string(APPEND failures "${name}: refused\n${output}\n")
    elseif(NOT expected STREQUAL "" AND built EQUAL 0)
        string(APPEND failures "${name}: let through\n")
    elseif(NOT expected STREQUAL "" AND NOT output MATCHES "${pattern}")
        string(APPEND failures "${name}: refused without \"${expected}\"\n${output}\n")
    endif()
    math(EXPR index "${index} + 1")
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
