# Writes one file of Data/ as a script for the page: a call
# palovireDataFile("NAME", "BASE64"). Scripts load from a page opened from
# disk (file://), where fetch does not.
# Usage: cmake -DINPUT=path -DNAME=name -DOUTPUT=path -P web-data-script.cmake
execute_process(COMMAND base64 -w 0 ${INPUT} OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 ${INPUT} failed")
endif()
file(WRITE ${OUTPUT} "palovireDataFile(\"${NAME}\", \"${encoded}\");\n")
