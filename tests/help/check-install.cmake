# Installs the build into a prefix of its own and checks that the help pages
# lie in a folder "help" beside the installed program's folder.
#   -DBUILD_DIR=<build folder> -DPREFIX=<fresh prefix> -DBINDIR=<bin folder below the prefix>
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
file(GLOB pages "${PREFIX}/${BINDIR}/help/*.html")
list(LENGTH pages n)
if(NOT n EQUAL 35)
  message(FATAL_ERROR "${n} help pages installed in ${PREFIX}/${BINDIR}/help, not 35")
endif()
