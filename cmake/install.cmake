# cmake --install: the programs, the speaker module, man pages, desktop entries, icons,
# completion and the documents.
# The converters carry the C++ run-time in themselves: loading libstdc++ and binding its
# symbols was a third of a small conversion (bench/converters.sh). Sanitizer and fuzz
# builds keep the shared one their run-times expect.
if(NOT VOC_SANITIZE AND NOT VOC_FUZZ)
  foreach(converter ${SUITE_CONVERTERS})
    target_link_options(${converter} PRIVATE -static-libstdc++ -static-libgcc)
  endforeach()
endif()
# Their start touches as few pages as it can: only the libraries they call are needed,
# and the functions and data no path reaches are left out (every source is compiled into
# sections of its own, cmake/build_options.cmake). Their relative relocations are packed
# (-z pack-relative-relocs: about 140 relocations to apply at start in place of 2,000),
# which needs a libc6 (>= 2.36); dpkg-shlibdeps does not see that need, so the package
# names it itself.
foreach(converter ${SUITE_CONVERTERS})
  target_link_options(${converter} PRIVATE -Wl,--as-needed -Wl,--gc-sections
                      -Wl,-z,pack-relative-relocs)
endforeach()

install(TARGETS ${SUITE_PROGRAMS} RUNTIME DESTINATION ${SUITE_BINDIR})
install(TARGETS voc_speaker LIBRARY DESTINATION ${SUITE_MODULEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${SUITE_DOCDIR})

# Everything the install step needs built, and nothing else (no tests, no demos).
add_custom_target(suite_install_parts DEPENDS ${SUITE_PROGRAMS} voc_speaker suite_man_pages
                                              suite_packaging_docs)
