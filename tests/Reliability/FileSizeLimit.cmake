# The game under a file size limit below its save's size: a first run saves, a second run with the
# limit (`ulimit -f 1`) saves again. The second run must end normally (no SIGXFSZ) with the write
# reported as failed, the first save kept byte for byte and no temporary file left.
# Variables: GAME (the runner), ASSETS (the assets folder), SCRIPT (the second run's script), WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{GAME_ASSETS_DIR} "${ASSETS}")
execute_process(COMMAND "${GAME}" --scene Game --data-dir "${WORK}" --quiet --script "${ASSETS}/Demo/save-level.txt"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the first save failed (${rc}):\n${out}\n${err}")
endif()
file(READ "${WORK}/save.json" before)
execute_process(COMMAND sh -c "ulimit -f 1 && exec \"$0\" \"$@\"" "${GAME}" --scene Game --data-dir "${WORK}"
                        --quiet --script "${SCRIPT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run under the file size limit ended with ${rc}:\n${out}\n${err}")
endif()
file(READ "${WORK}/save.json" after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the save file changed under the file size limit")
endif()
file(GLOB left "${WORK}/.save.json.tmp.*")
if(left)
  message(FATAL_ERROR "temporary files were left: ${left}")
endif()
message(STATUS "file size limit: the save failed clearly and the old one stayed")
