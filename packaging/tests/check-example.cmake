# Runs modeshape-batch on one example model and compares its result file with the one in docs/examples.
# Usage: cmake -DBATCH=... -DMODEL=... -DEXPECTED=... -DACTUAL=... -P check-example.cmake
file(REMOVE ${ACTUAL})
execute_process(COMMAND ${BATCH} -o ${ACTUAL} ${MODEL} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "modeshape-batch exited with ${status} on ${MODEL}: ${errors}")
endif()
file(READ ${EXPECTED} expected HEX)
file(READ ${ACTUAL} actual HEX)
if(NOT actual STREQUAL expected)
  file(READ ${ACTUAL} text)
  message(FATAL_ERROR "${ACTUAL} differs from ${EXPECTED}; the program now writes:\n${text}")
endif()
