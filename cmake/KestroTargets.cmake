# Project-wide target helpers: every layer or service folder is one static library,
# every test folder one GoogleTest executable. Sources are the folder's own files
# (not its subfolders, which are libraries of their own unless listed in SUBDIRS).

function(kestro_apply_common_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(KESTRO_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(KESTRO_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            # Clang 14's function-type check cannot lay out a coroutine lambda's frame ("Cannot
            # represent a difference across sections", LLVM issue 49689); every other check stays.
            target_compile_options(${target} PRIVATE -fno-sanitize=function)
        endif()
    endif()
endfunction()

# Ninja builds do not re-run moc for a header that a re-glob added to an existing target; a file
# listing the target's sources, rewritten only when the list changes, makes the moc step depend on
# that list.
function(kestro_track_sources target)
    string(REPLACE ";" "\n" _listing "${ARGN}")
    file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt" CONTENT "${_listing}")
    set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS
        "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
endfunction()

function(kestro_precompile target)
    target_precompile_headers(${target} PRIVATE
        <QObject> <QString> <QStringList> <QByteArray> <QVariant> <QList> <QHash>
        <QPointer> <QDebug> <QLoggingCategory> <memory> <optional> <functional> <vector>)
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
    kestro_track_sources(${target} ${_sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    kestro_apply_common_options(${target})
    kestro_precompile(${target})
endfunction()

# kestro_add_test(<target> [SUBDIRS <dir>...] [RESOURCE_LOCK <name>...] [TIMEOUT <seconds>]
#                  DEPS <target>...)
# One executable per test folder, run by CTest through gtest_discover_tests. Tests that share a
# process-wide resource of the test session (the X display's keyboard focus and input, the audio
# devices) name it in RESOURCE_LOCK ("x11", "audio") so CTest never runs two of them at once.
# TIMEOUT raises the ceiling of each test case (120 s) for suites that run whole processes.
function(kestro_add_test target)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SUBDIRS;DEPS;RESOURCE_LOCK" ${ARGN})
    kestro_collect_sources(_sources "${CMAKE_CURRENT_SOURCE_DIR}")
    foreach(sub IN LISTS ARG_SUBDIRS)
        kestro_collect_sources(_sub "${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
        list(APPEND _sources ${_sub})
    endforeach()
    add_executable(${target} ${_sources})
    kestro_track_sources(${target} ${_sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kestro_test_main GTest::gtest GTest::gmock)
    kestro_apply_common_options(${target})
    kestro_precompile(${target})
    set(_timeout 120)
    if(ARG_TIMEOUT)
        set(_timeout ${ARG_TIMEOUT})
    endif()
    # NO_PRETTY_VALUES: a value-parameterized case keeps its index in its name, not a dump of its
    # value, which for a struct holds pointer bytes that change from build to build.
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT ${_timeout})
    if(ARG_RESOURCE_LOCK)
        # The discovery script splits list values apart, so the locks are set by a CTest include
        # file of their own, read after the list of discovered tests (<target>_TESTS).
        set(_locks_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_locks.cmake")
        file(WRITE "${_locks_file}"
            "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES RESOURCE_LOCK \"${ARG_RESOURCE_LOCK}\")\nendif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_locks_file}")
    endif()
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
