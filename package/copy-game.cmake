# The game/ tree of the ready-to-run folder without what a player made there: save files.
file(COPY ${FROM} DESTINATION ${TO} PATTERN ".sav*" EXCLUDE)
