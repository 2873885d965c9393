# The desktop program's data: its menu entry, icons named after the app id
# (scalable, and PNG for the sizes menus and software centres ask for), the
# software-centre description and the UMD file type the entry opens.
set(data ${PROJECT_SOURCE_DIR}/data)
set(app_id io.github.velisto.velisto)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${data}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT desktop)
install(FILES ${data}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT desktop)
# Named after the app id, as a Flatpak exports only such a MIME package.
install(FILES ${data}/velisto-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${app_id}.xml COMPONENT desktop)
install(FILES ${data}/velisto.svg DESTINATION ${icons}/scalable/apps RENAME ${app_id}.svg
        COMPONENT desktop)
install(FILES ${data}/velisto.png DESTINATION ${icons}/256x256/apps RENAME ${app_id}.png
        COMPONENT desktop)
install(DIRECTORY ${data}/icons/hicolor/ DESTINATION ${icons} COMPONENT desktop)

# Installed straight into the system (not staged for a package, whose
# installer runs them itself), the MIME and desktop databases learn the UMD
# type at once. VELISTO_INSTALL_HOOKS=1 in the environment runs them for
# another prefix too; a missing tool is skipped with a word.
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  if(("$ENV{DESTDIR}" STREQUAL "" AND CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
     OR "$ENV{VELISTO_INSTALL_HOOKS}")
    foreach(hook "update-mime-database;${prefix}/share/mime"
                 "update-desktop-database;-q;${prefix}/share/applications")
      list(GET hook 0 tool)
      find_program(hook_tool ${tool})
      if(hook_tool)
        list(REMOVE_AT hook 0)
        message(STATUS "Running: ${tool} ${hook}")
        execute_process(COMMAND ${hook_tool} ${hook} RESULT_VARIABLE failed)
        if(failed)
          message(WARNING "${tool} failed: ${failed}")
        endif()
      else()
        message(STATUS "${tool} is not installed: skipped")
      endif()
      unset(hook_tool CACHE)
    endforeach()
  endif()
]] COMPONENT desktop)
