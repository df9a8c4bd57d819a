# Run by the installation of the editor's files: makes the .zvt file type and the desktop entry
# known at once by updating the MIME and desktop databases of the prefix, where that prefix has
# them already. A package's staging directory (DESTDIR) is left alone: there the package
# manager's triggers update the system's databases. Expects ZAVOTEL_DATA_DIR, the installed
# data directory.
if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(zavotel_mime "${ZAVOTEL_DATA_DIR}/mime")
set(zavotel_apps "${ZAVOTEL_DATA_DIR}/applications")
find_program(ZAVOTEL_UPDATE_MIME update-mime-database)
find_program(ZAVOTEL_UPDATE_DESKTOP update-desktop-database)
if(EXISTS "${zavotel_mime}/mime.cache" AND ZAVOTEL_UPDATE_MIME)
  execute_process(COMMAND "${ZAVOTEL_UPDATE_MIME}" "${zavotel_mime}" OUTPUT_QUIET ERROR_QUIET)
else()
  message(STATUS "The .zvt file type is known once this is run: update-mime-database ${zavotel_mime}")
endif()
if(EXISTS "${zavotel_apps}/mimeinfo.cache" AND ZAVOTEL_UPDATE_DESKTOP)
  execute_process(COMMAND "${ZAVOTEL_UPDATE_DESKTOP}" "${zavotel_apps}" OUTPUT_QUIET ERROR_QUIET)
else()
  message(STATUS "Opening a .zvt file starts the editor once this is run: update-desktop-database ${zavotel_apps}")
endif()
