# Precompiled headers. Nearly every file includes Qt, and a file of 15 lines preprocesses to some 100,000 lines
# of it: each set of headers below is compiled once, in a target of its own linked like the targets that reuse
# it, and the targets that see the same library's headers reuse it (zl_reuse_precompiled_headers, once every
# target exists). A header compiled with other flags than a file's would be parsed again for each file, slowly
# and silently: that stops the build instead. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which
# shows a missing include.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Werror=invalid-pch)
endif()
# ccache keeps what it compiles with a precompiled header only when it need not check the header's macros and
# time stamps, which come from Qt, GoogleTest and the standard library; the compiler checks them itself.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(zl_pch_core_headers
    <algorithm> <array> <chrono> <cstdint> <functional> <memory> <optional> <span> <string> <string_view> <vector>
    <QByteArray> <QCoreApplication> <QDeadlineTimer> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QObject>
    <QPointer> <QProcess> <QRegularExpression> <QSet> <QString> <QStringList> <QTemporaryDir> <QThread> <QTimer>
    <QUrl>)
set(zl_pch_source ${CMAKE_BINARY_DIR}/zl_pch.cpp)
file(CONFIGURE OUTPUT ${zl_pch_source} CONTENT "// Compiled for the precompiled header it carries.\n")

# zl_add_pch(<name> FOR <library> LIBS <libraries...> HEADERS <headers...> [OPTIONS <compile options...>]): the
# headers for the targets that see <library>'s and compile with the same optimisation. The first one added that
# fits a target is the one it reuses.
function(zl_add_pch name)
    cmake_parse_arguments(ARG "" "FOR" "LIBS;HEADERS;OPTIONS" ${ARGN})
    add_library(${name} OBJECT ${zl_pch_source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Without a time stamp in it, clang's header is the same for the same input, which ccache needs.
        target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
    set_property(GLOBAL APPEND PROPERTY zl_pch_targets ${name})
    set_property(TARGET ${name} PROPERTY zl_pch_for ${ARG_FOR})
endfunction()

set(zl_pch_widgets_headers ${zl_pch_core_headers}
    <QAbstractButton> <QAccessible> <QApplication> <QFrame> <QIcon> <QImage> <QLabel> <QMenu> <QPainter> <QScreen>
    <QSystemTrayIcon> <QToolButton> <QTreeWidget> <QWidget>)
zl_add_pch(zl_pch_widgets FOR Qt6::Widgets LIBS Qt6::Widgets HEADERS ${zl_pch_widgets_headers})
zl_add_pch(zl_pch_core FOR Qt6::Core LIBS Qt6::Core HEADERS ${zl_pch_core_headers})
# The tests' own, compiled as test code is.
if(ZEPHLANE_BUILD_TESTS)
    find_package(GTest REQUIRED)
    zl_add_pch(zl_pch_test_gtest FOR GTest::gtest LIBS Qt6::Core GTest::gtest HEADERS ${zl_pch_core_headers}
        <gtest/gtest.h> OPTIONS ${ZEPHLANE_TEST_COMPILE_OPTIONS})
    zl_add_pch(zl_pch_test_widgets FOR Qt6::Widgets LIBS Qt6::Widgets HEADERS ${zl_pch_widgets_headers}
        OPTIONS ${ZEPHLANE_TEST_COMPILE_OPTIONS})
    zl_add_pch(zl_pch_test_core FOR Qt6::Core LIBS Qt6::Core HEADERS ${zl_pch_core_headers}
        OPTIONS ${ZEPHLANE_TEST_COMPILE_OPTIONS})
endif()

# Whether <target> is given <options> at compile time, as a set of headers must be to fit it.
function(zl_compiles_with target options result)
    get_target_property(given ${target} COMPILE_OPTIONS)
    foreach(option IN LISTS options)
        if(NOT option IN_LIST given)
            set(${result} FALSE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${result} TRUE PARENT_SCOPE)
endfunction()

# Whether <target> sees the headers of <library>: it links it, or a library it links passes it on. A library
# linked for its code alone ($<LINK_ONLY:...>) passes none on.
function(zl_sees_headers_of target library result)
    set(seen ${target})
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(current STREQUAL library)
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
        if(current STREQUAL target)
            get_target_property(links ${current} LINK_LIBRARIES)
        else()
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        endif()
        foreach(link IN LISTS links)
            if(TARGET "${link}" AND NOT link IN_LIST seen)
                list(APPEND seen ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${result} FALSE PARENT_SCOPE)
endfunction()

# zl_reuse_precompiled_headers(<targets...>): each of <targets> that compiles C++ files reuses the first set of
# headers that fits it: one for the library whose headers it sees, compiled with the same optimisation. Targets
# without Qt compile as they are: they are few and small.
function(zl_reuse_precompiled_headers)
    get_property(kinds GLOBAL PROPERTY zl_pch_targets)
    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        if(NOT sources OR target IN_LIST kinds)
            continue()
        endif()
        foreach(kind IN LISTS kinds)
            get_target_property(library ${kind} zl_pch_for)
            zl_sees_headers_of(${target} ${library} sees)
            zl_compiles_with(${kind} "${ZEPHLANE_TEST_COMPILE_OPTIONS}" kind_for_tests)
            zl_compiles_with(${target} "${ZEPHLANE_TEST_COMPILE_OPTIONS}" target_is_test)
            if(sees AND kind_for_tests STREQUAL target_is_test)
                set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${kind})
                break()
            endif()
        endforeach()
    endforeach()
endfunction()
