# Project-wide target helpers: every layer or service folder is one static library,
# every test folder one GoogleTest executable. Sources are the folder's own files
# (not its subfolders, which are libraries of their own unless listed in SUBDIRS).

function(kestro_apply_common_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(KESTRO_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # Clang 14 cannot emit the function-type check's data for a coroutine ("Cannot represent a
    # difference across sections"). The checks of every pointer's use (null and alignment) are a
    # fifth of a sanitized compile: a null pointer's use stops the run anyway (AddressSanitizer
    # reports the fault with its stack), and x86-64 reads misaligned data correctly. Every other
    # check of both sanitizers stays on.
    if(KESTRO_BUILD_FUZZ)
        # Everything a fuzz target links is instrumented for the fuzzer's coverage, and undefined
        # behaviour stops the run like a crash, so that the fuzzer reports it.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
            -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    elseif(KESTRO_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-sanitize=function,alignment,null
                                                 -fno-omit-frame-pointer)
        # The sanitizers' data for every global and every checked operation holds pointers: a
        # position-independent executable carries a relocation for each (16 MB of them in a test
        # executable), which the loader applies, page by page, at every start. Sanitized builds
        # are never shipped, so their executables are linked to fixed addresses: a quarter less
        # CPU and page faults at each of the test run's process starts.
        target_link_options(${target} PRIVATE -fsanitize=address,undefined -no-pie)
    endif()
endfunction()

# Ninja builds do not re-run moc for a header that a re-glob added to an existing target: the moc
# step's time stamp only follows the files it already knew. When the target's source list differs
# from the one of the last configuration, that time stamp is removed, so the next build runs moc
# over the new list.
function(kestro_track_sources target)
    string(REPLACE ";" "\n" _listing "${ARGN}")
    set(_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
    set(_previous "")
    if(EXISTS "${_file}")
        file(READ "${_file}" _previous)
    endif()
    if(NOT _previous STREQUAL _listing)
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    endif()
    file(CONFIGURE OUTPUT "${_file}" CONTENT "${_listing}")
endfunction()

# Two precompiled headers serve the whole build: one for the libraries and programs, one for the
# tests (the first plus the test frameworks). Every target reuses one of them instead of
# precompiling the same headers for itself. Clang takes a precompiled header built with fewer
# macros than the target defines (Qt's module macros differ from target to target) as long as the
# code generation flags match, which the common options keep the same everywhere. Xlib is never
# in them: its macros would leak into every file.
set(KESTRO_PRECOMPILED_HEADERS
    <QObject> <QString> <QStringList> <QByteArray> <QVariant> <QList> <QHash> <QPointer> <QDebug>
    <QLoggingCategory> <QTimer> <QUrl> <QFile> <QDir> <QDateTime> <QJsonObject> <QJsonArray>
    <QJsonDocument> <QColor> <QWidget> <QPainter> <QCoro/QCoroTask>
    <QCoreApplication> <QApplication> <QSet> <QFileInfo> <QProcess> <QUuid> <QRegularExpression>
    <QElapsedTimer> <QFuture> <QEvent> <QMouseEvent> <QKeyEvent> <QScreen> <QImage> <QPainterPath>
    <QFontMetricsF> <QVariantAnimation> <QVBoxLayout> <QHBoxLayout> <QLabel> <QAbstractButton>
    <QPushButton> <QLineEdit> <QScrollArea> <QNetworkAccessManager> <QNetworkReply>
    <memory> <optional> <functional> <vector> <algorithm> <cmath>)
set(KESTRO_TEST_PRECOMPILED_HEADERS
    <gtest/gtest.h> <gmock/gmock.h> <QTest> <QSignalSpy> <QTemporaryDir>)

function(kestro_add_precompiled_header target)
    cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
    add_library(${target} OBJECT "${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.cpp")
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    kestro_apply_common_options(${target})
    # The compiler cache can only reuse what the header's build writes when no time stamp is in it.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
    target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

# kestro_precompile(<target> [TEST])
# Every program of the build takes one of them too, whether or not it links the modules they
# name: a macro the header was built with and the program lacks is no mismatch.
function(kestro_precompile target)
    if(ARGV1 STREQUAL "TEST")
        target_precompile_headers(${target} REUSE_FROM kestro_test_pch)
    else()
        target_precompile_headers(${target} REUSE_FROM kestro_pch)
    endif()
endfunction()

# kestro_batch_sources(<out> <target> <source>...)
# With KESTRO_UNITY_BUILD, the .cpp files of a library or test folder are compiled in batches: each
# batch is a file of the build folder that includes up to KESTRO_UNITY_BATCH_SIZE of them by paths
# relative to itself, so the compiler cache sees the same text in every checkout. A file's own
# definitions (kestro_define_path) become its batch's; a file whose definition would clash with
# one already in the batch, one that includes its own moc output or one with options of its own is
# compiled alone. A file that includes Xlib, whose macros would reach the files after it, closes
# a batch: one to a batch, the others alone. Files of one batch share one translation unit: names
# at namespace scope, anonymous namespaces included, must not clash within a folder.
# With MOC, the target's moc output (AUTOMOC's mocs_compilation.cpp) is compiled as the top of its
# first batch instead of as a file of its own: the moc files include the headers the batch reads
# anyway, and a translation unit of its own costs the precompiled header's load and those headers
# again in every library and test folder.
function(kestro_batch_sources out target)
    cmake_parse_arguments(ARG "MOC" "" "" ${ARGN})
    set(_mocs "")
    if(ARG_MOC)
        set(_mocs "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp")
    endif()
    set(_kept "")
    set(_batchable "")
    set(_closing "")
    foreach(_file IN LISTS ARG_UNPARSED_ARGUMENTS)
        # Files made at build time (Qt 6.8's resource sources among them) are compiled as they are.
        get_source_file_property(_generated "${_file}" GENERATED)
        if(NOT KESTRO_UNITY_BUILD OR NOT _file MATCHES "\\.cpp$" OR _generated)
            list(APPEND _kept "${_file}")
            continue()
        endif()
        file(STRINGS "${_file}" _moc REGEX "^#include \"[^\"]*\\.moc\"")
        file(STRINGS "${_file}" _xlib REGEX "^#include <X11/")
        get_source_file_property(_options "${_file}" COMPILE_OPTIONS)
        if(_moc OR _options)
            list(APPEND _kept "${_file}")
        elseif(_xlib)
            list(APPEND _closing "${_file}")
        else()
            list(APPEND _batchable "${_file}")
        endif()
    endforeach()
    list(LENGTH _batchable _count)
    if(_count LESS 1)
        set(${out} ${ARG_UNPARSED_ARGUMENTS} PARENT_SCOPE)
        return()
    endif()
    set(_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches")
    set(_index 0)
    set(_files "")
    list(LENGTH _batchable _left)
    foreach(_file IN LISTS _batchable)
        list(APPEND _files "${_file}")
        math(EXPR _left "${_left} - 1")
        list(LENGTH _files _inBatch)
        if(_inBatch EQUAL KESTRO_UNITY_BATCH_SIZE OR _left EQUAL 0)
            if(_closing)
                list(POP_FRONT _closing _last)
                list(APPEND _files "${_last}")
            endif()
            set(_batch "${_dir}/batch_${_index}.cpp")
            _kestro_write_batch(_written "${_batch}" "${_mocs}" ${_files})
            if(_mocs AND _batch IN_LIST _written)
                set_source_files_properties("${_mocs}" PROPERTIES HEADER_FILE_ONLY ON)
                set_property(TARGET ${target} PROPERTY KESTRO_MOC_IN_BATCH ON)
                set(_mocs "")
            endif()
            list(APPEND _kept ${_written})
            math(EXPR _index "${_index} + 1")
            set(_files "")
        endif()
    endforeach()
    list(APPEND _kept ${_closing})
    set(${out} ${_kept} PARENT_SCOPE)
endfunction()

# Writes one batch of <file>s, with their definitions, and gives back the files to compile: the
# batch, and any file whose definition clashes with the batch's, or the lone file itself. A
# non-empty <top> (the target's moc output) is included before the files.
function(_kestro_write_batch out batch top)
    set(_included "")
    set(_alone "")
    set(_definitions "")
    foreach(_file IN LISTS ARGN)
        get_source_file_property(_own "${_file}" COMPILE_DEFINITIONS)
        if(NOT _own)
            set(_own "")
        endif()
        set(_clash FALSE)
        foreach(_definition IN LISTS _own)
            string(REGEX REPLACE "=.*" "" _name "${_definition}")
            foreach(_present IN LISTS _definitions)
                string(REGEX REPLACE "=.*" "" _presentName "${_present}")
                if(_name STREQUAL _presentName AND NOT _definition STREQUAL _present)
                    set(_clash TRUE)
                endif()
            endforeach()
        endforeach()
        if(_clash)
            list(APPEND _alone "${_file}")
            continue()
        endif()
        list(APPEND _included "${_file}")
        list(APPEND _definitions ${_own})
    endforeach()
    list(REMOVE_DUPLICATES _definitions)
    list(LENGTH _included _count)
    if(_count LESS 2)
        set(${out} ${_included} ${_alone} PARENT_SCOPE)
        return()
    endif()
    get_filename_component(_dir "${batch}" DIRECTORY)
    set(_content "")
    foreach(_file IN LISTS top _included)
        file(RELATIVE_PATH _relative "${_dir}" "${_file}")
        string(APPEND _content "#include \"${_relative}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT "${batch}" CONTENT "${_content}")
    if(_definitions)
        set_source_files_properties("${batch}" PROPERTIES COMPILE_DEFINITIONS "${_definitions}")
    endif()
    set(${out} "${batch}" ${_alone} PARENT_SCOPE)
endfunction()

# Batches a target's sources once its folder's CMakeLists.txt has been read, so that the
# properties it gives single files afterwards are seen.
function(kestro_defer_batching target)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _kestro_batch_target ${target})")
endfunction()

function(_kestro_batch_target target)
    get_target_property(_sources ${target} SOURCES)
    get_target_property(_automoc ${target} AUTOMOC)
    set(_moc "")
    if(_automoc)
        _kestro_needs_moc(${target} _needed)
        if(_needed)
            set(_moc MOC)
        endif()
    endif()
    kestro_batch_sources(_built ${target} ${_sources} ${_moc})
    set_property(TARGET ${target} PROPERTY SOURCES ${_built})
endfunction()

function(kestro_collect_sources out dir)
    file(GLOB _files CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
    set(${out} ${_files} PARENT_SCOPE)
endfunction()

# kestro_add_library(<target> [SUBDIRS <dir>...] [EXCLUDE <file>...] [DEPS <target>...]
#                    [PRIVATE_DEPS <target>...])
# A folder without .cpp files becomes a header-only (INTERFACE) library.
function(kestro_add_library target)
    cmake_parse_arguments(ARG "" "" "SUBDIRS;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
    kestro_collect_sources(_sources "${CMAKE_CURRENT_SOURCE_DIR}")
    foreach(sub IN LISTS ARG_SUBDIRS)
        kestro_collect_sources(_sub "${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
        list(APPEND _sources ${_sub})
    endforeach()
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM _sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
    endforeach()
    set(_compiled ${_sources})
    list(FILTER _compiled INCLUDE REGEX "\\.(cpp|qrc)$")
    if(NOT _compiled)
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${target} STATIC ${_sources})
    kestro_defer_batching(${target})
    kestro_track_sources(${target} ${_sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    kestro_apply_common_options(${target})
    kestro_precompile(${target})
endfunction()

# kestro_add_helper_program(<target> <source>...)
# kestro_installs(<target>...)
# The targets whose outputs the installed tree holds: kestro_installed (top CMakeLists.txt) builds
# them and nothing else.
function(kestro_installs)
    set_property(GLOBAL APPEND PROPERTY KESTRO_INSTALLED_TARGETS ${ARGN})
endfunction()

# A program of the application's own that it starts or hands to the agents (kestro-terminal,
# agent-desktop): built into the build tree's helpers folder and installed into the installed
# tree's, the two places InstallLayout::helpersDir() names.
function(kestro_add_helper_program target)
    add_executable(${target} ${ARGN})
    kestro_apply_common_options(${target})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${KESTRO_HELPERS_DIR}")
    install(TARGETS ${target} RUNTIME DESTINATION ${KESTRO_HELPERS_DIR})
    kestro_installs(${target})
endfunction()

# kestro_add_module(<target> <source>... DEPS <target>...)
# A module of the application's own, loaded on demand (src/Platform/Modules): a shared library
# named <target>.so, built into the build tree's helpers folder and installed into the installed
# tree's, beside the helper programs.
function(kestro_add_module target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_library(${target} MODULE ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kestro_platform_modules)
    # Sanitized like the program that loads it, whose runtime it then uses.
    if(KESTRO_SANITIZE OR KESTRO_BUILD_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize=function)
    endif()
    set_target_properties(${target} PROPERTIES PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${KESTRO_HELPERS_DIR}")
    install(TARGETS ${target} LIBRARY DESTINATION ${KESTRO_HELPERS_DIR})
    kestro_installs(${target})
endfunction()

# kestro_define_path(<source> <consumer> <NAME> <path> [<NAME> <path>...])
# Gives <source>, compiled into the executable <consumer>, each NAME as a string: where <path> (a
# file, or a generator expression such as $<TARGET_FILE:program>) lies relative to the folder of
# <consumer>'s executable. The source reads it with buildTreePath() (tests/support/BuildTreePath.h).
# The definition is the same in every checkout, so the compiler cache shares the object between
# them; in a unity build it becomes the definition of the source's batch.
function(kestro_define_path source consumer)
    set(_definitions "")
    set(_pairs ${ARGN})
    while(_pairs)
        list(POP_FRONT _pairs _name _path)
        list(APPEND _definitions
            "${_name}=\"$<PATH:RELATIVE_PATH,${_path},$<TARGET_FILE_DIR:${consumer}>>\"")
    endwhile()
    set_source_files_properties("${source}" PROPERTIES COMPILE_DEFINITIONS "${_definitions}")
endfunction()

# The script that lists a test executable's suites. Its checksum is part of every test target's
# post-build command, so a change of the script lists them all again.
set(KESTRO_DISCOVER_SUITES "${CMAKE_CURRENT_LIST_DIR}/KestroDiscoverSuites.cmake")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KESTRO_DISCOVER_SUITES}")
file(MD5 "${KESTRO_DISCOVER_SUITES}" KESTRO_DISCOVER_SUITES_SUM)

# kestro_add_test(<target> [SUBDIRS <dir>...] [SESSION <resource>...] [TIMEOUT <seconds>] [SERIAL]
#                  [SERIAL_SUITES <suite>...] [ALONE_SUITES <suite>...] [A11Y_SUITES <suite>...]
#                  DEPS <target>...)
# One executable per test folder; CTest runs its GoogleTest suites in groups of up to eight, a
# process per group: a sanitized Qt process's start costs more than most suites. A suite that runs
# for long (several seconds on two cores) is named in ALONE_SUITES and runs in a process of its
# own, so that the long ones run side by side and no group waits behind one. Tests that
# need a part of the test session (scripts/test-session) that two tests cannot share name it in
# SESSION: "x11" (an X display: its keyboard focus, input and selections) and "audio" (a
# PulseAudio server: its default devices and the null sink's monitor) are handed out by CTest as
# slots of a pool (tests/test-resources.json), so several such suites run at once, each on its own
# display or server; "a11y" (the one accessibility bus's switch) and "portal" (the session bus's one
# desktop portal name, taken by the fake portal of the portal clients' tests) are locks. With
# A11Y_SUITES, only the suites it names hold the accessibility lock: the folder's other suites
# (over the fake accessibility) run beside the suites that hold it, off the accessibility bus.
# TIMEOUT raises the ceiling of each test case (120 s) for suites that run whole processes. SERIAL
# runs each suite with no other test beside it, for suites that judge real-time work (an echo
# canceller's result) that a loaded machine would starve; SERIAL_SUITES only the suites it names.
function(kestro_add_test target)
    cmake_parse_arguments(ARG "SERIAL" "TIMEOUT" "SUBDIRS;DEPS;SESSION;SERIAL_SUITES;ALONE_SUITES;A11Y_SUITES"
                          ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kestro_add_test(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    kestro_collect_sources(_sources "${CMAKE_CURRENT_SOURCE_DIR}")
    foreach(sub IN LISTS ARG_SUBDIRS)
        kestro_collect_sources(_sub "${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
        list(APPEND _sources ${_sub})
    endforeach()
    add_executable(${target} ${_sources})
    kestro_defer_batching(${target})
    kestro_track_sources(${target} ${_sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kestro_test_main GTest::gtest GTest::gmock)
    kestro_apply_common_options(${target})
    kestro_precompile(${target} TEST)
    set(_timeout 120)
    if(ARG_TIMEOUT)
        set(_timeout ${ARG_TIMEOUT})
    endif()
    set(_slots "")
    set(_locks "")
    foreach(resource IN LISTS ARG_SESSION)
        if(resource STREQUAL "x11")
            list(APPEND _slots "displays:1")
        elseif(resource STREQUAL "audio")
            list(APPEND _slots "audio:1")
        elseif(resource STREQUAL "a11y")
            list(APPEND _locks "a11y")
        elseif(resource STREQUAL "portal")
            list(APPEND _locks "portal")
        else()
            message(FATAL_ERROR "kestro_add_test(${target}): unknown session resource ${resource}")
        endif()
    endforeach()
    # The CTest tests, listed after every build of the executable (cmake/KestroDiscoverSuites.cmake).
    # A single case runs with `<executable> --gtest_filter=Suite.Case`.
    set(_suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    string(REPLACE ";" "," _locks "${_locks}")
    string(REPLACE ";" "+" _slots "${_slots}")
    string(REPLACE ";" "," _serial_suites "${ARG_SERIAL_SUITES}")
    string(REPLACE ";" "," _alone_suites "${ARG_ALONE_SUITES}")
    string(REPLACE ";" "," _a11y_suites "${ARG_A11Y_SUITES}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -D "EXECUTABLE=$<TARGET_FILE:${target}>" -D "OUTPUT=${_suites_file}"
                -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}" -D "TIMEOUT=${_timeout}"
                -D "LOCKS=${_locks}" -D "SLOTS=${_slots}" -D "SERIAL=${ARG_SERIAL}"
                -D "SERIAL_SUITES=${_serial_suites}" -D "ALONE_SUITES=${_alone_suites}"
                -D "A11Y_SUITES=${_a11y_suites}" -D GROUP=8
                -D "SCRIPT_SUM=${KESTRO_DISCOVER_SUITES_SUM}" -P "${KESTRO_DISCOVER_SUITES}"
        BYPRODUCTS "${_suites_file}"
        VERBATIM)
    set(_include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    file(WRITE "${_include_file}"
        "if(EXISTS \"${_suites_file}\")\n  include(\"${_suites_file}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include_file}")
endfunction()

# kestro_test_programs(<test-target> <program>...)
# The programs a test executable starts when it runs (the application, its installed tree's
# files): built by every build, in a target of their own, rather than as dependencies of the
# executable, which would hold every compile of the test folder until they are linked. The
# application links last; its tests' compiles otherwise waited for it at the end of a build.
function(kestro_test_programs target)
    add_custom_target(${target}_programs ALL)
    add_dependencies(${target}_programs ${ARGN})
endfunction()

# kestro_add_fuzz_target(<name> [SOURCES <file>...] DEPS <target>...)
# One fuzz target per folder of fuzz/: the folder's source defines LLVMFuzzerTestOneInput, and
# fuzz/corpus/<name> holds its corpus. With KESTRO_BUILD_FUZZ the target is the libFuzzer
# executable kestro_fuzz_<name>; with the tests on it is also the ordinary executable
# kestro_fuzz_<name>_replay, which CTest runs over the corpus (FuzzCorpus.<name>).
function(kestro_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    kestro_collect_sources(_sources "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND _sources ${ARG_SOURCES})
    if(KESTRO_BUILD_FUZZ)
        add_executable(kestro_fuzz_${name} ${_sources})
        target_link_libraries(kestro_fuzz_${name} PRIVATE ${ARG_DEPS} kestro_fuzz_support)
        kestro_apply_common_options(kestro_fuzz_${name})
        target_link_options(kestro_fuzz_${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(kestro_fuzz kestro_fuzz_${name})
    endif()
    if(KESTRO_BUILD_TESTS)
        add_executable(kestro_fuzz_${name}_replay ${_sources})
        target_link_libraries(kestro_fuzz_${name}_replay PRIVATE ${ARG_DEPS} kestro_fuzz_support
            kestro_fuzz_replay)
        kestro_apply_common_options(kestro_fuzz_${name}_replay)
        kestro_precompile(kestro_fuzz_${name}_replay)
        add_test(NAME FuzzCorpus.${name}
            COMMAND kestro_fuzz_${name}_replay "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
        set_tests_properties(FuzzCorpus.${name} PROPERTIES TIMEOUT 120)
    endif()
endfunction()

# kestro_add_bench(<target> SOURCES <file>... DEPS <target>...)
# A Google Benchmark executable (bench/): its sources in batches, with the libraries' precompiled
# header, like every other program of the build.
function(kestro_add_bench target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    add_executable(${target} ${ARG_SOURCES})
    kestro_defer_batching(${target})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    kestro_apply_common_options(${target})
    kestro_precompile(${target})
endfunction()

# Adds every folder below <root> that has a CMakeLists.txt of its own, so a new library, test or
# benchmark folder needs no edit outside itself. Target names are resolved at generation time, so
# the order of the folders does not matter.
function(kestro_add_subfolders root)
    file(GLOB_RECURSE _lists CONFIGURE_DEPENDS "${root}/*/CMakeLists.txt")
    list(SORT _lists)
    foreach(list_file IN LISTS _lists)
        get_filename_component(_dir "${list_file}" DIRECTORY)
        add_subdirectory("${_dir}")
    endforeach()
endfunction()
