# The program started in the C locale opens a project in a directory of Cyrillic letters given on
# its command line, also where the environment holds a mark that an earlier start-up once set.
# Opening it puts it at the head of the recent files, which is what this checks.
# -DPROGRAM=<zel2_64> -DDEMO=<the demo's directory> -DWORK=<a directory of its own>
file(REMOVE_RECURSE "${WORK}")
set(project_dir "${WORK}/Проекты/демо")
file(MAKE_DIRECTORY "${project_dir}")
file(GLOB demo_files "${DEMO}/Projects/demo/*")
file(COPY ${demo_files} DESTINATION "${project_dir}")
set(project "${project_dir}/demo.pro")
execute_process(COMMAND env -u LANG -u LC_CTYPE LC_ALL=C ZEL_UTF8_REEXEC=1 ZEL_HEAP_RESTART=1
                        XDG_CONFIG_HOME=${WORK}/config "${PROGRAM}" --exit-after 5000 "${project}"
                RESULT_VARIABLE result TIMEOUT 100)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program ended with ${result}")
endif()
set(recent "${WORK}/config/zel2_64/recent")
if(NOT EXISTS "${recent}")
  message(FATAL_ERROR "no project was opened: ${recent} is missing")
endif()
file(READ "${recent}" opened)
string(FIND "${opened}" "${project}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${project} was not opened; the recent files hold:\n${opened}")
endif()
file(REMOVE_RECURSE "${WORK}")
