# Plays one script through aisle-sim and checks its exit code and output.
# -DSIM=program, then either -DSCRIPT=file (expectations read from its
# "# exit:" and "# output:" header lines, the random seed from "# seed:")
# or -DARGS=list with -DEXPECT_EXIT and -DEXPECT_OUTPUT.

if(DEFINED SCRIPT)
  set(ARGS ${SCRIPT})
  file(STRINGS ${SCRIPT} header REGEX "^# (exit|output|seed): ")
  foreach(line ${header})
    if(line MATCHES "^# seed: ([0-9]+)$")
      list(PREPEND ARGS --seed ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# exit: ([0-9]+)")
      set(EXPECT_EXIT ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# output: (.*)$")
      list(APPEND EXPECT_OUTPUT "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
# Arguments come as "a\;b" (an escaped list survives add_test); split them.
string(REPLACE "\\;" ";" ARGS "${ARGS}")
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()

execute_process(COMMAND ${SIM} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
message("${out}")
if(NOT "${code}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "aisle-sim exited with ${code}, expected ${EXPECT_EXIT}")
endif()
foreach(pattern ${EXPECT_OUTPUT})
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "the output does not match \"${pattern}\"")
  endif()
endforeach()
