# Installs the build into a prefix of its own and checks that the companion's
# help pages lie in the shared "help" folder and its picture in "resources",
# both beside the installed programs.
#   -DBUILD_DIR=<build folder> -DPREFIX=<fresh prefix> -DBINDIR=<bin folder below the prefix>
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f TarveloVendrix help/import.html help/vendrix/load.html help/vendrix/check.html
          help/vendrix/correct.html help/vendrix/transfer.html resources/TarveloVendrixStart2007.pct)
  if(NOT EXISTS "${PREFIX}/${BINDIR}/${f}")
    message(FATAL_ERROR "${f} is not installed beside the program in ${PREFIX}/${BINDIR}")
  endif()
endforeach()

# The desktop entry names its icon, which is installed, and hands the file to the program.
set(entry "${PREFIX}/share/applications/TarveloVendrix.desktop")
file(READ "${entry}" text)
if(NOT text MATCHES "\nExec=TarveloVendrix %f\n" OR NOT text MATCHES "\nIcon=tarvelo-vendrix\n")
  message(FATAL_ERROR "${entry} does not pass the file or name its icon")
endif()
foreach(icon tarvelo-vendrix tarvelo)
  if(NOT EXISTS "${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg")
    message(FATAL_ERROR "the icon ${icon}.svg is not installed")
  endif()
endforeach()
