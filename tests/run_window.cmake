# Runs a driver script in a real window under a virtual X display and checks its screenshot was written.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${COOLFIX} --script ${SCRIPT} --content ${CONTENT}
                        --data-dir ${DATA} --size 640x360 --stats
                WORKING_DIRECTORY ${DATA} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}: ${out}${err}")
endif()
if(NOT EXISTS ${DATA}/window.png)
  message(FATAL_ERROR "no screenshot from the window: ${out}${err}")
endif()
file(READ ${DATA}/window.png head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the screenshot is not a PNG")
endif()
# --stats: the first present's wall-clock stamp on stdout, and the figures of the scene it ran in on stderr.
if(NOT out MATCHES "FIRST_FRAME [0-9]+\n")
  message(FATAL_ERROR "no FIRST_FRAME stamp: ${out}")
endif()
if(NOT err MATCHES "stats: [A-Za-z]+: [0-9]+ frames, peak [0-9.]+ MiB, [0-9.]+ ms CPU a frame")
  message(FATAL_ERROR "no per-scene figures: ${err}")
endif()
