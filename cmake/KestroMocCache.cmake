# moc runs through a cache shared by every checkout on the machine (cmake/moc-launcher.in): a
# clean build of an unchanged header takes moc's earlier output instead of reading every header it
# includes again. Without Python the targets keep Qt's moc.
function(kestro_cache_moc)
    # The system's interpreter first: a version manager's shim on PATH costs more per start than
    # the cache saves.
    find_program(KESTRO_MOC_PYTHON NAMES python3 HINTS /usr/bin)
    if(NOT KESTRO_MOC_PYTHON)
        return()
    endif()
    get_target_property(KESTRO_REAL_MOC Qt6::moc IMPORTED_LOCATION)
    set(KESTRO_MOC_DROPPED_INCLUDES "${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}")
    set(_launcher "${CMAKE_BINARY_DIR}/moc-launcher")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/moc-launcher.in" "${_launcher}" @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    _kestro_targets_below("${PROJECT_SOURCE_DIR}" _targets)
    foreach(_target IN LISTS _targets)
        get_target_property(_automoc ${_target} AUTOMOC)
        if(_automoc)
            set_property(TARGET ${_target} PROPERTY AUTOMOC_EXECUTABLE "${_launcher}")
        endif()
    endforeach()
endfunction()

function(_kestro_targets_below dir out)
    get_property(_found DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(_sub IN LISTS _subdirs)
        _kestro_targets_below("${_sub}" _below)
        list(APPEND _found ${_below})
    endforeach()
    set(${out} ${_found} PARENT_SCOPE)
endfunction()
