# Lists the user texts (tr("...") and N_("...")) that the Russian catalogue does not translate yet.
# A missing translation is not an error: the Russian build then shows the English text.
file(GLOB_RECURSE sources ${SRC}/platform/*.cpp ${SRC}/platform/*.h ${SRC}/services/*.cpp ${SRC}/services/*.h
     ${SRC}/map/*.cpp ${SRC}/map/*.h ${SRC}/equipment/*.cpp ${SRC}/equipment/*.h
     ${SRC}/model/*.cpp ${SRC}/model/*.h
     ${SRC}/propagation/*.cpp ${SRC}/propagation/*.h ${SRC}/links/*.cpp ${SRC}/links/*.h
     ${SRC}/areas/*.cpp ${SRC}/areas/*.h ${SRC}/app/*.cpp ${SRC}/app/*.h)
execute_process(COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=tr --keyword=Tr --keyword=N_ --keyword=trc:1c,2
                        --omit-header --no-location --no-wrap -o ${OUT}/texts.pot ${sources}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(WARNING "xgettext failed: ${err}")
  return()
endif()
if(NOT EXISTS ${OUT}/texts.pot)
  return()
endif()
file(READ ${PO} po)
file(STRINGS ${OUT}/texts.pot lines REGEX "^msgid \".+\"$")
set(missing 0)
set(report "")
foreach(line ${lines})
  string(FIND "${po}" "${line}\n" at)
  if(at EQUAL -1)
    math(EXPR missing "${missing} + 1")
    string(APPEND report "  ${line}\n")
  endif()
endforeach()
file(WRITE ${OUT}/untranslated.txt "${report}")
if(missing GREATER 0)
  message(STATUS "Russian catalogue: ${missing} text(s) without translation (see ${OUT}/untranslated.txt)")
endif()
