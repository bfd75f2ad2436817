# Where an installed suite keeps its parts, below the prefix.
set(SUITE_NAME voc-suite)
set(SUITE_BINDIR bin)
# The speaker module is private to the converters, found beside them. Its
# folder is the package's own below the multiarch library folder, as Debian keeps private
# libraries: no program but the converters links it, so nothing runs ldconfig for it.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(SUITE_MODULEDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/${SUITE_NAME})
else()
  set(SUITE_MODULEDIR lib/${SUITE_NAME})
endif()
set(SUITE_MANDIR share/man/man1)
set(SUITE_DOCDIR share/doc/${SUITE_NAME})
set(SUITE_DATADIR share)
set(SUITE_PROGRAMS vocgain vocpace vocback vocblend vocview livetrace)
set(SUITE_CONVERTERS vocgain vocpace vocback vocblend)
set(SUITE_VIEWERS vocview livetrace)
