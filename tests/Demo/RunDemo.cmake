# One demo script through the runner as a user runs it, `game --script FILE`, on a data folder
# emptied first (the script's header sets its scene and other options); it must pass.
# Variables: GAME (the runner), ASSETS (the assets folder), SCRIPT (the script's file name in
# Assets/Demo), WORK (a scratch folder for the data).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{GAME_ASSETS_DIR} "${ASSETS}")
execute_process(COMMAND "${GAME}" --quiet --data-dir "${WORK}" --script "${ASSETS}/Demo/${SCRIPT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "result: +passed")
  message(FATAL_ERROR "${SCRIPT} failed (${rc}):\n${out}\n${err}")
endif()
message(STATUS "${SCRIPT} passed")
