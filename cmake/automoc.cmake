# moc runs on the targets whose files declare Qt objects, as CMake finds them when it runs, and on no other: on
# each target it costs a scan step, a file to compile, and a wait for all of the target's libraries before its
# first file compiles. A Qt object declared in a file that had none before shows as an undefined "vtable" at link
# time until CMake runs again (as it does by itself when a CMakeLists.txt changes).

# zl_moc_where_needed(<targets...>): AUTOMOC on those of <targets> with a file, or the header of the same name
# beside a file, that declares a Qt object.
function(zl_moc_where_needed)
    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        list(FILTER sources EXCLUDE REGEX "^\\$<")
        set(files)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
            cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
            list(APPEND files ${source} ${header})
        endforeach()
        list(REMOVE_DUPLICATES files)
        foreach(file IN LISTS files)
            if(EXISTS ${file})
                file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
                if(declarations)
                    set_target_properties(${target} PROPERTIES AUTOMOC ON)
                    break()
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()
