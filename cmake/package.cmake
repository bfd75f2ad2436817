# The suite's copyright and change log, installed as a Debian package keeps them (the
# change log compressed), from the source package in debian/ that ./run package builds.
set(debian ${CMAKE_SOURCE_DIR}/debian)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -n -9 -c ${debian}/changelog > ${changelog_gz}
  DEPENDS ${debian}/changelog
  VERBATIM)
add_custom_target(suite_packaging_docs ALL DEPENDS ${changelog_gz})
install(FILES ${debian}/copyright ${changelog_gz} DESTINATION ${SUITE_DOCDIR})

add_subdirectory(packaging)
