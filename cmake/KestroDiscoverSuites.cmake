# Run after a test executable is built: lists its GoogleTest cases and writes a CTest file with
# one test per suite (every case of the suite in one process), so the run starts one process per
# suite instead of one per case.
#   cmake -D EXECUTABLE=<file> -D OUTPUT=<file> -D WORKING_DIRECTORY=<dir> -D TIMEOUT=<seconds>
#         -D LOCKS=<lock,lock,...> -D SLOTS=<type:count+type:count...> -D SERIAL=<bool>
#         -D SERIAL_SUITES=<suite,suite,...> -P KestroDiscoverSuites.cmake
# SLOTS is the one resource group every suite takes from the test session's pools; a true SERIAL
# runs every suite alone, SERIAL_SUITES the suites it names.
# Each suite's time-out is the per-case time-out times its number of cases, at most 1,500 s.
# A suite of one case that GoogleTest skips is reported as skipped.

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${EXECUTABLE} failed (${status}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set("cases_${suite}" 0)
    elseif(line MATCHES "^  [^ #]" AND suite)
        math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
    endif()
endforeach()

string(REPLACE "," ";" locks "${LOCKS}")
string(REPLACE "+" "," slots "${SLOTS}")
string(REPLACE "," ";" serial_suites "${SERIAL_SUITES}")
set(content "")
foreach(suite IN LISTS suites)
    set(count "${cases_${suite}}")
    if(count EQUAL 0)
        continue()
    endif()
    math(EXPR timeout "${TIMEOUT} * ${count}")
    if(timeout GREATER 1500)
        set(timeout 1500)
    endif()
    string(APPEND content
        "add_test([==[${suite}]==] \"${EXECUTABLE}\" [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${timeout}"
        " WORKING_DIRECTORY \"${WORKING_DIRECTORY}\"")
    if(locks)
        string(APPEND content " RESOURCE_LOCK \"${locks}\"")
    endif()
    if(slots)
        string(APPEND content " RESOURCE_GROUPS \"${slots}\"")
    endif()
    list(FIND serial_suites "${suite}" serial_index)
    if(SERIAL OR NOT serial_index EQUAL -1)
        string(APPEND content " RUN_SERIAL TRUE")
    endif()
    if(count EQUAL 1)
        string(APPEND content " SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\"")
    endif()
    string(APPEND content ")\n")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
