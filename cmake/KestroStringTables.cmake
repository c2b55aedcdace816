# The interface's string tables. Every text is written in the code in Russian inside tr() (or
# QCoreApplication::translate() / QT_TRANSLATE_NOOP()); translations/kestro_<lang>.ts hold the
# other languages. lrelease compiles them into the resources folder's "translations" of the build
# tree, from where they are installed into the installed tree's (InstallLayout::translationsDir()),
# and the library that loads them depends on them.
#
#   cmake --build --preset ci --target kestro_update_string_tables
#
# runs lupdate over src/ (the gallery's and previews' sample data in src/PreviewSupport left
# out) and brings every .ts up to date: new texts come in unfinished, texts no longer in the code
# go. The test StringTables.UpToDate fails while a table misses a text of the code or holds one
# unfinished, and while lupdate cannot tell a text's context; StringTables.NoTextOutsideTheTables
# (scripts/check-texts) while a Russian text of src/ is neither in the tables nor a log line's nor
# in its allow-list.
set(KESTRO_STRING_TABLES "${PROJECT_SOURCE_DIR}/translations/kestro_en.ts")
set(KESTRO_STRING_TABLE_SOURCES App Composition Core Features Models Platform Services Shared)

find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)

function(kestro_add_string_tables target)
    set_source_files_properties(${KESTRO_STRING_TABLES}
        PROPERTIES OUTPUT_LOCATION "${PROJECT_BINARY_DIR}/${KESTRO_RESOURCES_DIR}/translations")
    qt_add_lrelease(${target} TS_FILES ${KESTRO_STRING_TABLES} NO_GLOBAL_TARGET
        QM_FILES_OUTPUT_VARIABLE _tables)
    install(FILES ${_tables} DESTINATION ${KESTRO_RESOURCES_DIR}/translations)

    set(_folders "")
    foreach(_folder IN LISTS KESTRO_STRING_TABLE_SOURCES)
        list(APPEND _folders "${PROJECT_SOURCE_DIR}/src/${_folder}")
    endforeach()
    add_custom_target(kestro_update_string_tables
        COMMAND "${CMAKE_COMMAND}" -D "LUPDATE=$<TARGET_FILE:Qt6::lupdate>" -D "SOURCE_ROOT=${PROJECT_SOURCE_DIR}/src"
                -D "FOLDERS=${KESTRO_STRING_TABLE_SOURCES}" -D "TABLES=${KESTRO_STRING_TABLES}" -D "MODE=update"
                -P "${PROJECT_SOURCE_DIR}/cmake/KestroCheckStringTables.cmake"
        COMMENT "Bringing the string tables up to date with the code"
        VERBATIM)
    if(KESTRO_BUILD_TESTS)
        add_test(NAME StringTables.UpToDate
            COMMAND "${CMAKE_COMMAND}" -D "LUPDATE=$<TARGET_FILE:Qt6::lupdate>"
                    -D "SOURCE_ROOT=${PROJECT_SOURCE_DIR}/src" -D "FOLDERS=${KESTRO_STRING_TABLE_SOURCES}"
                    -D "TABLES=${KESTRO_STRING_TABLES}" -D "MODE=check"
                    -D "WORK=${CMAKE_CURRENT_BINARY_DIR}/string_tables_check"
                    -P "${PROJECT_SOURCE_DIR}/cmake/KestroCheckStringTables.cmake")
        # A Russian literal of src/ outside tr() and the log lines is a text the English interface
        # would show in Russian, unless scripts/check-texts.allow says why it is not the interface's.
        add_test(NAME StringTables.NoTextOutsideTheTables COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-texts")
        add_test(NAME StringTables.TheTextCheckTellsTheShapesApart
            COMMAND "${PROJECT_SOURCE_DIR}/tests/StringTables/check-texts-test")
    endif()
endfunction()
