# Writes the English language file: exactly what "quiltor-cli strings" prints (a UTF-8
# byte-order mark, then the lines). Called with -DCLI=<quiltor-cli> -DOUT=<file>, and
# -DEMULATOR=<runner> when the program is built for another system (Wine for a Windows build).
execute_process(COMMAND ${EMULATOR} ${CLI} strings OUTPUT_VARIABLE text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quiltor-cli strings failed (${rc})")
endif()
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
