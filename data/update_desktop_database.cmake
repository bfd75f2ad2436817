# Part of the install: update-desktop-database on the applications folder the desktop
# entries went to (suite_applications), unless the install is staged below DESTDIR.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
find_program(suite_update_desktop_database update-desktop-database)
if(NOT suite_update_desktop_database)
  message(STATUS "update-desktop-database is not installed: the file types of "
                 "${suite_applications} stay as they were (Debian: desktop-file-utils)")
  return()
endif()
execute_process(COMMAND "${suite_update_desktop_database}" -q "${suite_applications}"
                RESULT_VARIABLE suite_update_result)
if(NOT suite_update_result EQUAL 0)
  message(WARNING "update-desktop-database ${suite_applications} failed (${suite_update_result})")
endif()
