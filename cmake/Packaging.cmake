# What `cmake --install` puts where, and the Debian package that CPack makes of it
# (scripts/package.sh). Included last, once every program's target exists.
include(GNUInstallDirs)

set(TAVIK_PACKAGE_MAINTAINER "TavikConverter developers <tavikconverter@example.org>"
    CACHE STRING "The Debian package's maintainer, Name <address>")
set(TAVIK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavikconverter)
set(TAVIK_GENERATED ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS tavik-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TAVIK_CONVERT_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# bash-completion loads a command's completion on first use from this folder, by its name.
install(FILES ${TAVIK_CONVERT_COMPLETION}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tavik-convert)

if(TARGET TavikConverter)
    install(TARGETS TavikConverter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/res/tavikconverter.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/res/tavikconverter.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    configure_file(${PROJECT_SOURCE_DIR}/res/tavikconverter.metainfo.xml
                   ${TAVIK_GENERATED}/tavikconverter.metainfo.xml @ONLY)
    install(FILES ${TAVIK_GENERATED}/tavikconverter.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    add_custom_command(OUTPUT ${TAVIK_GENERATED}/TavikConverter.1.gz
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/res/TavikConverter.1
                > ${TAVIK_GENERATED}/TavikConverter.1.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/res/TavikConverter.1)
    add_custom_target(tavik_window_manual ALL DEPENDS ${TAVIK_GENERATED}/TavikConverter.1.gz)
    install(FILES ${TAVIK_GENERATED}/TavikConverter.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Every Debian package carries its copyright and changelog; a version without a Debian
# revision makes this a native package, whose changelog is changelog.gz.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${TAVIK_GENERATED}/changelog @ONLY)
add_custom_command(OUTPUT ${TAVIK_GENERATED}/changelog.gz
    COMMAND gzip -9nc ${TAVIK_GENERATED}/changelog > ${TAVIK_GENERATED}/changelog.gz
    DEPENDS ${TAVIK_GENERATED}/changelog)
add_custom_target(tavik_changelog ALL DEPENDS ${TAVIK_GENERATED}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${TAVIK_GENERATED}/changelog.gz
        DESTINATION ${TAVIK_DOC_DIR})

# The Python module installs itself into Debian's dist-packages (an absolute folder); the
# package then needs the interpreter it was built for and NumPy. find_package's results in
# python/ stay in that folder's scope, so the version is asked for here again.
set(TAVIK_PACKAGE_DEPENDS)
if(TARGET TavikConverter)
    # Qt's own Japanese texts for the standard buttons and file dialogs.
    list(APPEND TAVIK_PACKAGE_DEPENDS qt6-translations-l10n)
endif()
if(TARGET tavik_python OR TARGET tavik_python_core)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
    list(APPEND TAVIK_PACKAGE_DEPENDS
         "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~)"
         "python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor})" python3-numpy)
endif()
list(JOIN TAVIK_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
if(TARGET tavik_python_core)
    # Log.to_pandas() and tavik.dask want them; the module works without.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS python3-pandas)
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavikconverter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TAVIK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of Tavik motion sensor logs into Vantrel and CSV")
# The extended description, after the summary; CPack indents each line and writes an empty
# line as the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"TavikConverter turns the raw logs of the Tavik wireless motion sensor into
files that other tools read: the Vantrel text format of a playback tool, and
CSV for spreadsheets. It finds the sample records in the sensor's byte
stream, counts what it has to skip, and never overwrites a file.

This package holds the desktop window TavikConverter, the command-line
program tavik-convert and, when it was built, the Python module tavik.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies from what the programs actually link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Through DESTDIR, so that absolute destinations (the Python module's) land in the package too;
# a Debian package installs under /usr whatever prefix the build folder has for `cmake --install`.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
