# Runs one driver script headless on a fresh data dir (or a copy of SEED) and checks the exit code (and, if asked,
# a text in its output).
if(NOT DEFINED EXPECT_CODE)
  set(EXPECT_CODE 0)
endif()
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
if(DEFINED SEED)
  file(COPY ${SEED}/ DESTINATION ${DATA})
endif()
execute_process(COMMAND ${COOLFIX} --headless --script ${SCRIPT} --content ${CONTENT} --data-dir ${DATA}
                        --trace ${DATA}/trace.jsonl
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL EXPECT_CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_CODE}")
endif()
if(DEFINED EXPECT_TEXT AND NOT "${out}${err}" MATCHES "${EXPECT_TEXT}")
  message(FATAL_ERROR "output does not name '${EXPECT_TEXT}'")
endif()
