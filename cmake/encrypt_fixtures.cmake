# Turns a folder of UTF-8 fixture files into the encrypted files the system reads: each file is
# converted to a code page with qvtext_convert and encrypted with qvcrypt_stream under a key file
# made for the set, which tests install as the installation's stream key.
#
#   cmake -DSOURCE=<folder> -DOUTPUT=<folder> -DCODE_PAGE=936 -DCONVERT=<qvtext_convert>
#         -DENCRYPT=<qvcrypt_stream> -P encrypt_fixtures.cmake
#
# OUTPUT receives QVCrypt.key and one encrypted file per file of SOURCE, then a file "stamp".
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
execute_process(COMMAND ${ENCRYPT} make-key ${OUTPUT}/QVCrypt.key COMMAND_ERROR_IS_FATAL ANY)
file(GLOB _files ${SOURCE}/*)
foreach(_file IN LISTS _files)
  get_filename_component(_name ${_file} NAME)
  execute_process(COMMAND ${CONVERT} 65001 ${CODE_PAGE} ${_file} ${OUTPUT}/${_name}.plain
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${ENCRYPT} encrypt --key-file ${OUTPUT}/QVCrypt.key
                          ${OUTPUT}/${_name}.plain ${OUTPUT}/${_name}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${OUTPUT}/${_name}.plain)
endforeach()
file(TOUCH ${OUTPUT}/stamp)
