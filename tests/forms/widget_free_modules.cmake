# Fails when a module that holds dialog logic but must never link a widget library needs Qt or the
# component layer (libvcl.so). MODULES: the modules' paths separated by "|".
string(REPLACE "|" ";" _modules "${MODULES}")
foreach(_module IN LISTS _modules)
  execute_process(COMMAND readelf -d ${_module} OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "cannot read the dynamic section of ${_module}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[lib(Qt|vcl)[^]\n]*\\]" _widgets "${_dynamic}")
  if(_widgets)
    message(FATAL_ERROR "${_module} needs widget libraries: ${_widgets}")
  endif()
  message(STATUS "${_module}: no widget library needed")
endforeach()
