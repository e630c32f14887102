# Runs a headless script with --size and checks the screenshot it writes has that size.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
file(WRITE ${DATA}/shot.script "frames 2\nscreenshot ${DATA}/shot.png\n")
execute_process(COMMAND ${COOLFIX} --headless --script ${DATA}/shot.script --content ${CONTENT} --data-dir ${DATA}
                        --size 640x360
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}: ${out}${err}")
endif()
# The PNG header's width and height, big-endian, after the signature and the IHDR tag.
file(READ ${DATA}/shot.png size OFFSET 16 LIMIT 8 HEX)
if(NOT size STREQUAL "0000028000000168")
  message(FATAL_ERROR "the screenshot is not 640x360 (IHDR ${size})")
endif()
