# The fit walk of one language: every test of the key-script binaries runs
# (each in its own process, as ctest runs them) with the fit check on and the
# screens in language LANG; the walk fails on any text that does not fit.
# The tests' own answers are not judged here: their expected texts are
# English. REPORT receives the faults, one line each; BATCH tests run at
# once (default 6).
#   cmake -DLANG=N -DREPORT=FILE [-DBATCH=N] -DTOOLS="bin1;bin2" -P FitWalk.cmake
file(REMOVE ${REPORT})
if(NOT BATCH)
  set(BATCH 6)
endif()
set(walked 0)
# The tests of a batch run side by side (one pipeline; they read no input).
set(batch)
macro(run_batch)
  if(batch)
    execute_process(${batch} OUTPUT_QUIET ERROR_QUIET)
    set(batch)
  endif()
endmacro()
foreach(tool ${TOOLS})
  execute_process(COMMAND ${tool} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${tool} lists no tests: ${rc}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line ${lines})
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite ${CMAKE_MATCH_1})
    elseif(line MATCHES "^  ([^ #]+)")
      # Output goes nowhere rather than down the pipe: a neighbour that ended
      # first would kill a test writing there. A test that fails on its
      # English answers exits 1 and has walked its screens; one that ends
      # otherwise (a crash) has not, and says so in the report. (Lines, not
      # semicolons, part the script: this is a list.)
      list(APPEND batch COMMAND env ZPK_FIT_LANGUAGE=${LANG} ZPK_FIT_REPORT=${REPORT}
                                sh -c "\"$0\" --gtest_filter=\"$1\" >/dev/null 2>&1\nr=$?\n[ $r -le 1 ] || echo \"ended $1 $r\" >>\"$2\""
                                ${tool} ${suite}.${CMAKE_MATCH_1} ${REPORT})
      math(EXPR walked "${walked} + 1")
      math(EXPR slot "${walked} % ${BATCH}")
      if(slot EQUAL 0)
        run_batch()
      endif()
    endif()
  endforeach()
endforeach()
run_batch()
if(NOT EXISTS ${REPORT})
  message(FATAL_ERROR "no test walked a screen")
endif()
file(STRINGS ${REPORT} faults REGEX "^fault ")
file(STRINGS ${REPORT} done REGEX "^walked ")
list(LENGTH faults nfaults)
list(LENGTH done ndone)
message(STATUS "language ${LANG}: ${walked} tests run, ${ndone} walked to their end, ${nfaults} texts that do not fit")
file(STRINGS ${REPORT} ended REGEX "^ended ")
if(ended)
  string(REPLACE ";" "\n" text "${ended}")
  message(FATAL_ERROR "tests that ended before their end (language ${LANG}; exit status):\n${text}")
endif()
if(ndone EQUAL 0)
  message(FATAL_ERROR "no test walked to its end")
endif()
if(nfaults GREATER 0)
  string(REPLACE ";" "\n" text "${faults}")
  message(FATAL_ERROR "texts that do not fit (language ${LANG}):\n${text}")
endif()
