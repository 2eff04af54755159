# Brings the installer package's folder up to date (setup/package/CMakeLists.txt):
#   cmake -DBUILD=<build> -DPACKAGE=<folder> -DSETUP=<program> -DFILES=<files> -DIMAGES=<pictures>
#         -DSTAMP=<file> -P make_package_folder.cmake
# The installation tree comes from the build's install rules; the installer's own files lie at
# the folder's top, its pictures in Images/. The stamp is touched when anything changed.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PACKAGE}
                RESULT_VARIABLE _result OUTPUT_VARIABLE _output)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${PACKAGE} failed:\n${_output}")
endif()
set(_changed FALSE)
if(_output MATCHES "-- Installing:" OR NOT EXISTS ${STAMP})
  set(_changed TRUE)
endif()

# Copies a file into a folder when it differs; sets _changed.
function(_qv_package_file file folder)
  get_filename_component(_file_name ${file} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${file} ${folder}/${_file_name}
                  RESULT_VARIABLE _differs OUTPUT_QUIET ERROR_QUIET)
  if(NOT _differs EQUAL 0)
    file(COPY ${file} DESTINATION ${folder})
    set(_changed TRUE PARENT_SCOPE)
  endif()
endfunction()

_qv_package_file(${SETUP} ${PACKAGE})
foreach(_file IN LISTS FILES)
  _qv_package_file(${_file} ${PACKAGE})
endforeach()
foreach(_picture IN LISTS IMAGES)
  _qv_package_file(${_picture} ${PACKAGE}/Images)
endforeach()
# A template left by a run of the installer in this folder would outlive a new Setup.xml.
file(REMOVE ${PACKAGE}/Setup.bak)
if(_changed)
  file(TOUCH ${STAMP})
endif()
