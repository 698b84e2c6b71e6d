# Runs a generator into WORK and compares its output with what it must equal.
file(MAKE_DIRECTORY ${WORK})
if(MODE STREQUAL "bitmaps")
  execute_process(COMMAND ${TOOL} ${WORK}/a.h ${WORK}/a.cpp RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the bitmap generator failed: ${rc}")
  endif()
  foreach(ext h cpp)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a.${ext} ${BUILT}/Default_Theme_Bitmaps.${ext}
                    RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
      message(FATAL_ERROR "a second run gave other bitmaps (.${ext})")
    endif()
  endforeach()
elseif(MODE STREQUAL "fonts")
  execute_process(COMMAND ${TOOL} ${SRC}/platform/text/texts.tsv ${SRC}/config/TUnit.cpp
                          /usr/share/fonts/truetype/dejavu ${SRC}/ui/framework/FONTS-LICENSE.txt
                  OUTPUT_FILE ${WORK}/fonts.cpp RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the font generator failed: ${rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/fonts.cpp ${SRC}/ui/framework/Default_Theme_Fonts.cpp
                  RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "the committed fonts differ from a new run: regenerate them (tools/uifont)")
  endif()
endif()
