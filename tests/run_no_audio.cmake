# A window with no usable sound device says so in one line of its own, without the sound library's chatter.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
file(WRITE ${DATA}/idle.script "frames 5\n")
set(ENV{SDL_AUDIODRIVER} alsa)
set(ENV{AUDIODEV} coolfix_no_such_device)
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${COOLFIX} --script ${DATA}/idle.script
                        --content ${CONTENT} --data-dir ${DATA}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}: ${out}${err}")
endif()
if(NOT err STREQUAL "coolfix: no audio device, playing silent\n")
  message(FATAL_ERROR "expected one line about the missing sound device, got:\n${err}")
endif()
