# Run by the build (cmake -P) for one library: fails when a file includes a header of a folder
# that is not among ALLOWED, or Qt unless QT is on, or a header of the operating system outside a
# file of one platform (named *Posix.cpp or *Win32.cpp) unless SYSTEM is on. FILES and ALLOWED are
# lists joined with "|"; STAMP is touched on success, so the check runs again only when one of the
# files changes.
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" allowed "${ALLOWED}")
string(REPLACE "|" ", " allowedText "${ALLOWED}")
set(failures "")
foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include [<\"]")
    foreach(line IN LISTS includes)
        if(line MATCHES "^#include \"([a-z]+)/")
            if(NOT CMAKE_MATCH_1 IN_LIST allowed)
                string(APPEND failures "${file}: ${line}: ${LAYER}/ may include only ${allowedText}\n")
            endif()
        elseif(line MATCHES "^#include <Q" AND NOT QT)
            string(APPEND failures "${file}: ${line}: ${LAYER}/ uses no Qt\n")
        elseif(line MATCHES "^#include <(windows|win[a-z]*|io|fcntl|unistd|poll|sys/[a-z]+)\\.h>"
               AND NOT SYSTEM AND NOT file MATCHES "(Posix|Win32)\\.cpp$")
            string(APPEND failures "${file}: ${line}: the system is reached only in a file of one platform\n")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
file(TOUCH ${STAMP})
