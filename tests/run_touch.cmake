# Plays a script in a real window with its presses as touches of the window (--touch), and headless: the traces
# must be the same, so the window's finger input lands where and when the driver's own does.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA}/window ${DATA}/headless)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${COOLFIX} --script ${SCRIPT} --touch
                        --content ${CONTENT} --data-dir ${DATA}/window --size 1024x768 --trace ${DATA}/window.trace
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the window's run: exit code ${code}: ${out}${err}")
endif()
execute_process(COMMAND ${COOLFIX} --headless --script ${SCRIPT} --content ${CONTENT} --data-dir ${DATA}/headless
                        --trace ${DATA}/headless.trace RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the headless run: exit code ${code}: ${out}${err}")
endif()
file(READ ${DATA}/window.trace touched)
file(READ ${DATA}/headless.trace driven)
if(NOT touched STREQUAL driven)
  message(FATAL_ERROR "the traces differ: ${DATA}/window.trace and ${DATA}/headless.trace")
endif()
