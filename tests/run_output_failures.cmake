# A trace or recording the disk does not take: each run ends non-zero, naming the file, headless and in the window.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
file(WRITE ${DATA}/s.script "frames 30\n")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(cases
    "--headless|--trace|/dev/full|/dev/full"
    "--headless|--trace|-|stdout"
    "--headless|--trace|/nonexistent/x|/nonexistent/x"
    "--size|640x360|--record|/dev/full|/dev/full"
    "--size|640x360|--trace|/dev/full|/dev/full"
    "--size|640x360|--trace|/nonexistent/x|/nonexistent/x")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" words "${case}")
  list(POP_BACK words names)
  execute_process(COMMAND ${COOLFIX} ${words} --script ${DATA}/s.script --data-dir ${DATA}/d --content ${CONTENT}
                  OUTPUT_FILE /dev/full ERROR_VARIABLE err RESULT_VARIABLE code TIMEOUT 60)
  if(NOT code EQUAL 3)
    message(SEND_ERROR "${case}: exit ${code}, not 3: ${err}")
  endif()
  string(FIND "${err}" "${names}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${case}: the message does not name ${names}: ${err}")
  endif()
endforeach()
