# Copies the shipped game/ tree over the ready-to-run folder. Files the player made there (save
# files, maps of their own) are left alone; only files the project ships are refreshed.
file(MAKE_DIRECTORY ${RUN_DIR}/game/lvl/mm ${RUN_DIR}/game/lvl/sq ${RUN_DIR}/game/etc)
if(EXISTS ${SOURCE_DIR}/game)
  file(COPY ${SOURCE_DIR}/game/ DESTINATION ${RUN_DIR}/game)
endif()
