# Writes the English language file: a UTF-8 byte-order mark, then exactly what
# "quiltor-cli strings" prints. Called with -DCLI=<quiltor-cli> -DOUT=<file>, and -DEMULATOR=<runner> when
# the program is built for another system (Wine for a Windows build).
execute_process(COMMAND ${EMULATOR} ${CLI} strings OUTPUT_VARIABLE text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quiltor-cli strings failed (${rc})")
endif()
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUT}.tmp" "${bom}${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
