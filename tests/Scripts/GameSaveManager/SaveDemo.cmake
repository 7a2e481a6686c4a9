# The save demo through the runner: a run in the story world gains levels, moves and saves with F5;
# a second run on the same data folder loads the save and checks level, experience and pose. The
# save file is checked for its layout: the root keys in order and the level record as compact JSON
# text inside its string.
# Variables: GAME (the runner), ASSETS (the assets folder), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{GAME_ASSETS_DIR} "${ASSETS}")
foreach(script save-level save-restore)
  execute_process(COMMAND "${GAME}" --scene Game --data-dir "${WORK}" --quiet --script "${ASSETS}/Demo/${script}.txt"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${script} failed (${rc}):\n${out}\n${err}")
  endif()
endforeach()
file(READ "${WORK}/save.json" save)
set(layout "^{\n    \"version\": 1,\n    \"sceneName\": \"Game\",\n    \"dialogueSystem\": {\n        \"serialized\": \"[^\"]*\"\n    },\n    \"collectedPickupIDs\": \\[\\],\n    \"objects\": \\[\n        {\n            \"id\": \"[0-9a-f]+\",\n            \"componentType\": \"SaveablePlayerLevel, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null\",\n            \"jsonState\": \"{\\\\\"level\\\\\":3,\\\\\"xp\\\\\":25,\\\\\"xpToNext\\\\\":157}\"\n        },\n        {\n            \"id\": \"[0-9a-f]+\",\n            \"componentType\": \"SaveablePlayerTransform, Game, ")
if(NOT save MATCHES "${layout}")
  message(FATAL_ERROR "save.json does not have the expected layout:\n${save}")
endif()
message(STATUS "save demo passed")
