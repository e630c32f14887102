# Runs driver scripts one after another on the same data dir, as one player's later sessions; each must exit 0.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
foreach(script ${SCRIPTS})
  execute_process(COMMAND ${COOLFIX} --headless --script ${script} --content ${CONTENT} --data-dir ${DATA}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${script} exited ${code}: ${out}${err}")
  endif()
endforeach()
