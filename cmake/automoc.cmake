# moc runs on the targets whose files declare Qt objects, as CMake finds them when it runs, and on no other: on
# each target it costs a scan step, a file to compile, and a wait for all of the target's libraries before its
# first file compiles. A Qt object declared in a file that had none before shows as an undefined "vtable" at link
# time until CMake runs again (as it does by itself when a CMakeLists.txt changes).

# zl_moc_where_needed(<targets...>): AUTOMOC on those of <targets> with a file, or the header of the same name
# beside a file, that declares a Qt object. Where only source files declare them, each includes its own moc output
# and moc's collecting file stays empty: it compiles without the precompiled header, which would take a second to
# load for nothing.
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
        set(declared_in_sources FALSE)
        set(declared_in_headers FALSE)
        foreach(file IN LISTS files)
            if(EXISTS ${file})
                file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
                if(declarations AND file MATCHES "\\.h$")
                    set(declared_in_headers TRUE)
                elseif(declarations)
                    set(declared_in_sources TRUE)
                endif()
            endif()
        endforeach()
        if(declared_in_headers OR declared_in_sources)
            set_target_properties(${target} PROPERTIES AUTOMOC ON)
        endif()
        if(declared_in_sources AND NOT declared_in_headers)
            get_target_property(build_folder ${target} BINARY_DIR)
            set_source_files_properties(${build_folder}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
