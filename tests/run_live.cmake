# Feeds a script on standard input (--script -) and checks the trace it prints as it goes.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
execute_process(COMMAND ${COOLFIX} --headless --script - --content ${CONTENT} --data-dir ${DATA} --trace -
                INPUT_FILE ${SCRIPT} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}: ${err}")
endif()
if(NOT out MATCHES "\"type\":\"object\",\"name\":\"Box\"" OR NOT out MATCHES "\"type\":\"pref\",\"key\":\"Score\",\"value\":7")
  message(FATAL_ERROR "the live trace lacks the print or pref line:\n${out}")
endif()
