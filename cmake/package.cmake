# ./run package: a Debian package of the installed suite, made by CPack.
set(packaging ${CMAKE_SOURCE_DIR}/packaging)

# Debian keeps a package's change log compressed beside its copyright file.
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -n -9 -c ${packaging}/changelog > ${changelog_gz}
  DEPENDS ${packaging}/changelog
  VERBATIM)
add_custom_target(suite_packaging_docs ALL DEPENDS ${changelog_gz})
install(FILES ${packaging}/copyright ${changelog_gz} DESTINATION ${SUITE_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_NAME})
set(CPACK_PACKAGE_VENDOR "the VOC sound suite authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converters and viewers for 8-bit VOC sound files")
set(CPACK_PACKAGE_DESCRIPTION
    "Six small programs for 8-bit digitised sound in Creative Voice (VOC) files.
The converters run in framed windows in a terminal: vocpace writes a file at
another sample rate, vocgain makes it louder or softer, vocback writes it
backwards and vocblend mixes two files into a third; with keys from a pipe
they serve scripts. The viewers open a 640 x 350 window: vocview draws a
sound file page by page as a waveform and livetrace shows the sound input
as a moving trace.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VOC sound suite authors <voc-suite@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Run-time libraries as dpkg-shlibdeps finds them in the programs and the module, after
# those the converters load only when they need them (the terminal library for a window,
# libacl and libattr for a replaced target, libsoxr for VOCPACE's filter), which
# dpkg-shlibdeps cannot see; their versions are the ones it gave when they were linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libncursesw6 (>= 6), libtinfo6 (>= 6), libacl1 (>= 2.2.23), libattr1 (>= 1:2.4.44), \
libsoxr0 (>= 0.1.0)")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)

add_subdirectory(packaging)
