# cmake -D LUPDATE=<lupdate> -D SOURCE_ROOT=<src> -D FOLDERS=<a;b> -D TABLES=<ts;...>
#       -D MODE=update|check [-D WORK=<folder>] -P KestroCheckStringTables.cmake
#
# update: runs lupdate over the source folders into every table (no line numbers, so a change of
#         the code elsewhere does not touch the tables; texts gone from the code are dropped).
# check:  does the same into copies under WORK and fails when lupdate cannot place a text in its
#         context (a tr() outside a class with Q_OBJECT or Q_DECLARE_TR_FUNCTIONS would never be
#         found at run time), or when a copy holds a text that is unfinished or untranslated:
#         the table misses texts of the code.
set(_folders "")
foreach(_folder IN LISTS FOLDERS)
    list(APPEND _folders "${SOURCE_ROOT}/${_folder}")
endforeach()

set(_failed FALSE)
foreach(_table IN LISTS TABLES)
    get_filename_component(_name "${_table}" NAME)
    string(REGEX REPLACE "^kestro_([a-z]+)\\.ts$" "\\1" _language "${_name}")
    set(_target "${_table}")
    if(MODE STREQUAL "check")
        file(MAKE_DIRECTORY "${WORK}")
        set(_target "${WORK}/${_name}")
        file(COPY_FILE "${_table}" "${_target}")
    endif()
    execute_process(
        COMMAND "${LUPDATE}" -locations none -no-obsolete -no-ui-lines -I "${SOURCE_ROOT}"
                -source-language ru -target-language ${_language} -extensions cpp,h ${_folders} -ts "${_target}"
        RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
    if(NOT _result EQUAL 0)
        message(SEND_ERROR "lupdate failed on ${_name}:\n${_output}")
        set(_failed TRUE)
        continue()
    endif()
    string(REGEX MATCHALL "[^\n]*(lacks Q_OBJECT macro|cannot be called without context|unknown namespace/class)[^\n]*"
           _contextless "${_output}")
    if(_contextless)
        string(REPLACE ";" "\n" _contextless "${_contextless}")
        message(SEND_ERROR "texts whose context lupdate cannot tell (they would stay untranslated):\n${_contextless}")
        set(_failed TRUE)
    endif()
    if(MODE STREQUAL "check")
        file(READ "${_target}" _content)
        string(REGEX MATCHALL "type=\"unfinished\"" _marks "${_content}")
        list(LENGTH _marks _count)
        if(_count GREATER 0)
            string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"unfinished\""
                   _unfinished "${_content}")
            string(REPLACE ";" "\n" _unfinished "${_unfinished}")
            message(SEND_ERROR "${_name} misses ${_count} texts of the code (run the target "
                               "kestro_update_string_tables and translate them):\n${_unfinished}")
            set(_failed TRUE)
        endif()
    endif()
endforeach()
if(_failed)
    message(FATAL_ERROR "the string tables are not complete")
endif()
