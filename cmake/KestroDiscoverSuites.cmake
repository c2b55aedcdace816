# Run after a test executable is built: lists its GoogleTest cases and writes a CTest file with
# one test per group of suites: a process runs up to GROUP suites one after the other (every case
# of each), as the start of a sanitized Qt process costs more than most suites (a fifth to a third
# of a CPU-second). A suite that runs for long (ALONE_SUITES) or must run with no other test beside
# it (SERIAL, SERIAL_SUITES) is a test of its own. A group is named after its suites, joined by
# "+", so `ctest -R <suite>` still finds it.
#   cmake -D EXECUTABLE=<file> -D OUTPUT=<file> -D WORKING_DIRECTORY=<dir> -D TIMEOUT=<seconds>
#         -D LOCKS=<lock,lock,...> -D SLOTS=<type:count+type:count...> -D SERIAL=<bool>
#         -D SERIAL_SUITES=<suite,suite,...> -D ALONE_SUITES=<suite,suite,...> -D GROUP=<count>
#         -D A11Y_SUITES=<suite,suite,...> -P KestroDiscoverSuites.cmake
# SLOTS is the one resource group every test takes from the test session's pools. With
# A11Y_SUITES, only the suites it names hold the accessibility lock of LOCKS; the others are
# grouped apart and run without it, off the accessibility bus.
# CTest starts the tests in order of their COST, highest first: those that hold a lock (LOCKS: the
# accessibility switch, the desktop portal's name), whose suites run one after another whatever the
# number of cores, so that their chain starts at once and never ends after the rest; then those
# named in ALONE_SUITES (they are the long ones; started early, they run beside the rest), then the
# groups by their number of cases, and last those that run with no other test beside them. Those
# judge real-time audio, and the first recording of a freshly started PulseAudio server hears the echo of its loopback far
# more faintly than the later ones (127 against about 720 in the echo canceller's suite, whose
# floor is 100), so they come after the other audio suites, which have used the servers by then.
# A test's time-out is the per-case time-out times its number of cases, at most 1,500 s.
# A suite of one case that GoogleTest skips, alone, is reported as skipped.

cmake_policy(VERSION 3.25)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${EXECUTABLE} failed (${status}):\n${listing}\n${errors}")
endif()

# The printed parameters of a case may hold what CMake's lists read as syntax: ";" separates, a
# backslash escapes the separator made of the next line break, and brackets hold separators
# inside them. Each of those would join the next suite's line to this one and leave it out.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\\" "/" listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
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
string(REPLACE "," ";" alone_suites "${ALONE_SUITES}")
string(REPLACE "," ";" a11y_suites "${A11Y_SUITES}")
if(NOT GROUP)
    set(GROUP 1)
endif()
set(content "")

# Whether the suite holds every lock of LOCKS (with A11Y_SUITES, only its suites hold the
# accessibility lock).
function(holds_every_lock out suite)
    if("a11y" IN_LIST locks AND a11y_suites AND NOT suite IN_LIST a11y_suites)
        set(${out} FALSE PARENT_SCOPE)
    else()
        set(${out} TRUE PARENT_SCOPE)
    endif()
endfunction()

# Writes one test that runs the given suites in one process; the suites of a group either all
# hold every lock or none holds the accessibility lock.
function(add_suite_test)
    set(group ${ARGN})
    list(GET group 0 first)
    holds_every_lock(every "${first}")
    if(NOT every)
        list(REMOVE_ITEM locks "a11y")
    endif()
    list(JOIN group "+" name)
    list(TRANSFORM group APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" filter)
    set(count 0)
    set(serial FALSE)
    set(cost 0)
    foreach(suite IN LISTS group)
        math(EXPR count "${count} + ${cases_${suite}}")
        if(suite IN_LIST alone_suites)
            set(cost 1000)
        endif()
        if(SERIAL OR suite IN_LIST serial_suites)
            set(serial TRUE)
        endif()
    endforeach()
    if(serial)
        set(cost 0)
    else()
        if(cost EQUAL 0)
            set(cost ${count})
        endif()
        if(locks)
            math(EXPR cost "${cost} + 10000")
        endif()
    endif()
    math(EXPR timeout "${TIMEOUT} * ${count}")
    if(timeout GREATER 1500)
        set(timeout 1500)
    endif()
    string(APPEND content
        "add_test([==[${name}]==] \"${EXECUTABLE}\" [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${timeout} COST ${cost}"
        " WORKING_DIRECTORY \"${WORKING_DIRECTORY}\"")
    if(locks)
        string(APPEND content " RESOURCE_LOCK \"${locks}\"")
    endif()
    if(slots)
        string(APPEND content " RESOURCE_GROUPS \"${slots}\"")
    endif()
    # A test that does not hold the accessibility switch is kept off the session's accessibility
    # bus, where Qt's bridge would find it: while another suite has the switch on and listens for
    # events, the bridge holds every key event back until the bus has seen it, and the keys a
    # widget test types would arrive after the test has looked. Qt takes this address, at which
    # no bus can listen, instead of asking the session for the bus.
    if(NOT "a11y" IN_LIST locks)
        string(APPEND content " ENVIRONMENT \"AT_SPI_BUS_ADDRESS=unix:path=/dev/null/no-accessibility-bus\"")
    endif()
    if(serial)
        string(APPEND content " RUN_SERIAL TRUE")
    endif()
    if(count EQUAL 1)
        string(APPEND content " SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\"")
    endif()
    string(APPEND content ")\n")
    set(content "${content}" PARENT_SCOPE)
endfunction()

set(group_TRUE "")
set(group_FALSE "")
foreach(suite IN LISTS suites)
    if(cases_${suite} EQUAL 0)
        continue()
    endif()
    if(SERIAL OR suite IN_LIST serial_suites OR suite IN_LIST alone_suites)
        add_suite_test(${suite})
        continue()
    endif()
    holds_every_lock(kind "${suite}")
    list(APPEND group_${kind} "${suite}")
    list(LENGTH group_${kind} size)
    if(size GREATER_EQUAL GROUP)
        add_suite_test(${group_${kind}})
        set(group_${kind} "")
    endif()
endforeach()
foreach(kind IN ITEMS TRUE FALSE)
    if(group_${kind})
        add_suite_test(${group_${kind}})
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
