# Writes the man page: the template with the game's --help text in its OPTIONS section.
# cmake -DGAME=... -DOUTPUT=... -DTEMPLATE=... -DVERSION=... -DAPP_ID=... -DGZIP=... -P man_page.cmake
# Installed as OUTPUT.gz, packed as Debian policy asks (gzip -9n: best, and no name or time
# inside, so the same page packs to the same bytes).
execute_process(COMMAND ${GAME} --help OUTPUT_VARIABLE HELP RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GAME} --help failed: ${result}")
endif()
# Roff: backslashes escaped, lines that start with a dot or quote kept as text, dashes literal.
string(REPLACE "\\" "\\e" HELP "${HELP}")
string(REPLACE "-" "\\-" HELP "${HELP}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" HELP "${HELP}")
string(STRIP "${HELP}" HELP)
file(READ ${TEMPLATE} page)
string(REPLACE "@HELP@" "${HELP}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@APP_ID@" "${APP_ID}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
execute_process(COMMAND ${GZIP} -9n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "gzip of ${OUTPUT} failed: ${packed}")
endif()
