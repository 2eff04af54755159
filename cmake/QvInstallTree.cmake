# The installation tree: Bin with the programs and modules, and the system's folders with their
# own spelling. `cmake --install <build> --prefix <InstallPath>` produces it; the run script then
# writes InstallPath, Version and Language into the registry.
set(QV_INSTALL_FOLDERS SysProp SysData Temp Images Receipt Data Log Plugin Help)
foreach(_folder IN LISTS QV_INSTALL_FOLDERS)
  install(DIRECTORY DESTINATION ${_folder})
endforeach()
install(DIRECTORY DESTINATION Bin)

# qv_install_deliverable(<target>...): a program or module of the system goes into Bin. The
# targets are listed in the global property QV_INSTALLED_TARGETS (the installer package is built
# after them).
function(qv_install_deliverable)
  install(TARGETS ${ARGN} RUNTIME DESTINATION Bin LIBRARY DESTINATION Bin)
  set_property(GLOBAL APPEND PROPERTY QV_INSTALLED_TARGETS ${ARGN})
endfunction()
