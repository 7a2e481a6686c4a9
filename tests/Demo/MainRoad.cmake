# The main road as a player starts it: `game` with no option at all on a fresh data folder (given
# through $GAME_DATA_DIR) plays Assets/Demo/main-road.txt and exits 0; the save it leaves is JSON
# with the player's record; a second run on the same folder continues from that save, and the main
# road passes again over it (New Game asks first). Without a save the continued road says it needs
# one.
# Variables: GAME (the runner), ASSETS (the assets folder), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{GAME_ASSETS_DIR} "${ASSETS}")
set(ENV{GAME_DATA_DIR} "${WORK}")

execute_process(COMMAND "${GAME}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the default run failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "Demo/main-road.txt" OR NOT out MATCHES "result: +passed")
  message(FATAL_ERROR "the default run did not play the main road:\n${out}")
endif()

file(READ "${WORK}/save.json" save)
string(JSON scene ERROR_VARIABLE bad GET "${save}" sceneName)
if(bad OR NOT scene STREQUAL "Game")
  message(FATAL_ERROR "save.json is not the story world's save (${bad}):\n${save}")
endif()
string(JSON level GET "${save}" objects 0 jsonState)
if(NOT level STREQUAL "{\"level\":2,\"xp\":15,\"xpToNext\":125}")
  message(FATAL_ERROR "save.json holds the wrong level record: ${level}")
endif()

execute_process(COMMAND "${GAME}" --quiet --script "${ASSETS}/Demo/main-road-continue.txt"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the continued run failed (${rc}):\n${out}\n${err}")
endif()

execute_process(COMMAND "${GAME}" --quiet RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "result: +passed")
  message(FATAL_ERROR "the second default run on the same folder failed (${rc}):\n${out}\n${err}")
endif()

file(REMOVE_RECURSE "${WORK}/empty")
execute_process(COMMAND "${GAME}" --quiet --data-dir "${WORK}/empty" --script "${ASSETS}/Demo/main-road-continue.txt"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "main-road-continue.txt:[0-9]+: this script needs 'save.json' in the data folder")
  message(FATAL_ERROR "the continued road without a save did not say it needs one (${rc}):\n${out}\n${err}")
endif()
message(STATUS "main road passed")
