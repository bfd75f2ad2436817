# The hardening Debian builds its packages with (dpkg-buildflags with hardening=+all),
# and GCC's stack clash and control-flow protection beside it, for every program and the
# speaker module. PIE is the compiler's default.
#   -DVOC_HARDEN=OFF   a build without them (to time what they cost)
# The Debian package turns this off and takes the same flags from dpkg-buildflags
# (debian/rules), so that a newer dpkg's values are never given twice. Sanitizer and fuzz
# builds leave it out too: their run-times check memory themselves, and a fortified call
# hides the access from them.
option(VOC_HARDEN "Build with Debian's hardening flags" ON)

if(VOC_HARDEN AND NOT VOC_SANITIZE AND NOT VOC_FUZZ)
  # The fortified string and memory functions need an optimised build.
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
                      -Wformat -Werror=format-security)
  # Relocations read-only once resolved, all of them at start.
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
