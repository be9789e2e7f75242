# The synthetic device-log generator, shared by the tests and the benchmarks.
if(NOT TARGET tavik_loggen)
    add_library(tavik_loggen STATIC ${CMAKE_CURRENT_LIST_DIR}/LogGenerator.cpp)
    target_link_libraries(tavik_loggen PUBLIC tavik_core)
endif()
