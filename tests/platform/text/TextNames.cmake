# Runs the language-table generator on small sources: each case's name
# column, whether the generator takes it, and the header it writes.
file(MAKE_DIRECTORY ${WORK})
set(langs "English\tFrancais\tEspanol\tItaliano\tDeutsch\tPortugues")
set(text "Back\tRetour\tAtras\tIndietro\tZuruck\tVoltar")
# case name | names of texts 2 and 10 (- for none) | 1: taken, 0: refused
set(cases
  "good|LanguageName|Back|1"
  "digits first|LanguageName|420mA|1"
  "repeated|Back|Back|0"
  "text 1's name|LanguageName|Empty|0"
  "hyphen|LanguageName|Go-Back|0"
  "empty|LanguageName|-|0")
foreach(c ${cases})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 label)
  list(GET f 1 first)
  list(GET f 2 second)
  list(GET f 3 taken)
  if(second STREQUAL "-")
    set(second "")
  endif()
  file(WRITE ${WORK}/texts.tsv "# a test source\n2\t${first}\t${langs}\n10\t${second}\t${text}\n")
  execute_process(COMMAND ${TOOL} ${WORK}/texts.tsv ${WORK}/image.cpp ${WORK}/TextIds.h
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(taken AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: refused: ${err}")
  elseif(NOT taken AND rc EQUAL 0)
    message(FATAL_ERROR "${label}: taken")
  endif()
  if(taken)
    file(READ ${WORK}/TextIds.h ids)
    foreach(line "constexpr u32 kTextEmpty = 1;" "constexpr u32 kText${first} = 2;" "constexpr u32 kText${second} = 10;")
      string(FIND "${ids}" "${line}" at)
      if(at LESS 0)
        message(FATAL_ERROR "${label}: no '${line}' in the header")
      endif()
    endforeach()
  endif()
endforeach()
