# Helpers that give every library and test of the app the same flags, precompiled
# headers and layout, so each folder's CMakeLists.txt only lists its files and links.

set(VELMO_PCH_HEADERS
    <QtCore/QObject>
    <QtCore/QString>
    <QtCore/QList>
    <QtCore/QHash>
    <QtCore/QMap>
    <QtCore/QVariant>
    <QtCore/QDateTime>
    <QtCore/QUrl>
    <QtCore/QJsonValue>
    <QtCore/QJsonObject>
    <QtCore/QJsonArray>
    <QtCore/QJsonDocument>
    <functional>
    <optional>
    <memory>)

# What most widget files include on top (libraries whose usage reaches Qt6::Widgets).
set(VELMO_PCH_WIDGET_HEADERS
    <QtCore/QPointer>
    <QtCore/QTimer>
    <QtCore/QDebug>
    <QtGui/QColor>
    <QtGui/QFont>
    <QtGui/QPainter>
    <QtGui/QResizeEvent>
    <QtGui/QMouseEvent>
    <QtWidgets/QWidget>
    <QtWidgets/QLabel>
    <QtWidgets/QPushButton>
    <QtWidgets/QToolButton>
    <QtWidgets/QCheckBox>
    <QtWidgets/QLineEdit>
    <QtWidgets/QScrollArea>
    <QtWidgets/QBoxLayout>
    <QtWidgets/QGridLayout>)

# The app's own headers that most screens of an order section include (libraries built
# on velmo_app): their parse is shared by the whole library.
set(VELMO_PCH_SECTION_HEADERS
    <core/JsonKeyTable.h>
    <core/JSONCoders.h>
    <platform/ui/ViewController.h>
    <app/shared/IndexPath.h>
    <app/shared/ReusableCells.h>)

# The tests' own on top of the library headers: QtTest with the widget headers the test's
# Qt modules select, and the app's headers every screen test reaches.
set(VELMO_TEST_PCH_HEADERS
    <QtTest/QTest>
    <QtTest/QSignalSpy>
    <QtCore/QFile>
    <QtCore/QDir>
    <QtCore/QTemporaryDir>
    <QtCore/QStandardPaths>)
set(VELMO_TEST_PCH_APP_HEADERS
    <core/JSONCoders.h>
    <model/catalogue/ApplicationInformation.h>
    <core/AppSingleton.h>
    <platform/ui/AppWindow.h>
    <platform/ui/Storyboard.h>)

# velmo_usage_closure(<out> <target>): the targets whose usage requirements (include
# folders, definitions) reach <target>: its own links and, from there, the public ones.
# Qt's versionless names count as the versioned ones.
function(velmo_usage_closure out target)
    set(seen)
    get_target_property(stack ${target} LINK_LIBRARIES)
    if(NOT stack)
        set(stack)
    endif()
    while(stack)
        list(POP_BACK stack item)
        if(item MATCHES "^\\$<TARGET_NAME_IF_EXISTS:(.+)>$")
            set(item "${CMAKE_MATCH_1}")
        elseif(item MATCHES "^\\$<")
            continue() # $<LINK_ONLY:...> and the like carry no usage requirements
        endif()
        if(item MATCHES "^Qt::(.+)$")
            set(item "Qt6::${CMAKE_MATCH_1}")
        endif()
        if(NOT TARGET "${item}" OR item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${item}")
        get_target_property(next "${item}" INTERFACE_LINK_LIBRARIES)
        if(next)
            list(APPEND stack ${next})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(velmo_apply_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Libraries compile in batches of files (unity builds): a batch loads the precompiled
# header once and generates each inline and template function it shares (lists of
# records, the JSON coding) once, instead of once per file. Files of one library must
# therefore not define two file-local helpers of the same name.
option(VELMO_UNITY_BUILD "Compile each library in batches of files" ON)
set(VELMO_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a library's unity build")

# The tests' own code is compiled with less optimisation than the libraries they link
# (which stay as the build type makes them): no test relies on its own code's speed,
# and most of a test file's time goes into optimising code that runs once.
set(VELMO_TEST_OPTIMIZATION "-O1" CACHE STRING
    "Optimisation of the tests' own files in optimised builds (empty: the build type's)")
function(velmo_apply_test_flags target)
    if(VELMO_TEST_OPTIMIZATION)
        target_compile_options(${target} PRIVATE
            $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:${VELMO_TEST_OPTIMIZATION}>)
    endif()
endfunction()

# velmo_add_library(<name> SOURCES ... [LIBS ...])
# One static library per folder of src/; the folder's parent is the include root,
# so code includes "core/NetworkManager.h", "platform/foundation/AppPaths.h".
function(velmo_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    velmo_apply_defaults(${name})
    if(VELMO_UNITY_BUILD)
        set_target_properties(${name} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMO_UNITY_BATCH_SIZE})
    endif()
    # A deferred call reads its arguments when it runs: the name goes in as text.
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL velmo_use_library_pch [[${name}]])")
endfunction()

# The Qt modules whose usage reaches <target>, sorted: their QT_*_LIB definitions are on
# its command line, and a precompiled header is only shared by targets that agree on them.
function(velmo_qt_modules out target)
    velmo_usage_closure(reach ${target})
    set(modules)
    foreach(item ${reach})
        if(item MATCHES "^Qt6::")
            list(APPEND modules ${item})
        endif()
    endforeach()
    list(SORT modules)
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# One precompiled header for every library with the same headers in it, built by a small
# library of its own that the others reuse: building one costs as much as compiling
# half a dozen files saves, and most libraries are only a few files. The libraries'
# Qt modules need not agree: none of these headers looks at QT_*_LIB (GCC would refuse
# the header, and say so under -Winvalid-pch, if one did).
function(velmo_use_library_pch name)
    if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
        return()
    endif()
    velmo_usage_closure(reach ${name})
    set(headers ${VELMO_PCH_HEADERS})
    set(host velmo_pch_core)
    if(Qt6::Widgets IN_LIST reach)
        list(APPEND headers ${VELMO_PCH_WIDGET_HEADERS})
        set(host velmo_pch_widgets)
    endif()
    if(velmo_app IN_LIST reach)
        list(APPEND headers ${VELMO_PCH_SECTION_HEADERS})
        set(host velmo_pch_section)
    endif()
    if(NOT TARGET ${host})
        # Only the modules every library of the set has: GCC refuses a precompiled
        # header made under a QT_*_LIB definition the file using it lacks.
        set(modules Qt6::Core)
        if(NOT host STREQUAL "velmo_pch_core")
            set(modules Qt6::Widgets)
        endif()
        set(source ${PROJECT_BINARY_DIR}/library_pch/${host}.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "// Only here to build the shared precompiled header.\n")
        add_library(${host} STATIC EXCLUDE_FROM_ALL ${source})
        set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF)
        target_link_libraries(${host} PRIVATE ${modules})
        target_include_directories(${host} PRIVATE ${PROJECT_SOURCE_DIR}/src)
        velmo_apply_defaults(${host})
        target_precompile_headers(${host} PRIVATE ${headers})
    endif()
    target_precompile_headers(${name} REUSE_FROM ${host})
endfunction()

# QtTest puts each test's build and source folders on its command line (for
# QFINDTESTDATA, which no test uses: they find their data through VELMO_TEST_DATA).
# Absolute folders there keep the compiler cache from sharing a test's objects between
# trees, and would make every test's precompiled header its own: they are left out.
get_target_property(velmo_qttest_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
if(velmo_qttest_definitions)
    list(FILTER velmo_qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${velmo_qttest_definitions}")
endif()

# One precompiled header for every test that agrees on the QT_*_LIB definitions QtTest's
# header looks at (Network, Gui, Widgets: they choose what it includes and what
# QTEST_MAIN makes), built by a small program of just those modules; the tests reuse
# it. Tests are one or two files: a header of their own would cost more than it saves,
# a shared one is parsed once.
function(velmo_use_test_pch test)
    if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
        return()
    endif()
    velmo_usage_closure(reach ${test})
    velmo_qt_modules(modules ${test})
    set(headers ${VELMO_PCH_HEADERS})
    set(key)
    # The host program has only these modules: GCC refuses a precompiled header made
    # under a QT_*_LIB definition the test lacks (a test's others do no harm).
    set(host_modules Qt6::Test)
    foreach(module Network Gui Widgets)
        if(Qt6::${module} IN_LIST modules)
            list(APPEND key ${module})
            list(APPEND host_modules Qt6::${module})
        endif()
    endforeach()
    if(Qt6::Widgets IN_LIST modules)
        list(APPEND headers ${VELMO_PCH_WIDGET_HEADERS})
    endif()
    list(APPEND headers ${VELMO_TEST_PCH_HEADERS})
    if(velmo_app IN_LIST reach)
        list(APPEND headers ${VELMO_TEST_PCH_APP_HEADERS})
        list(APPEND key app)
    endif()
    list(PREPEND key velmo_test_pch)
    string(REPLACE ";" "_" host "${key}")
    string(TOLOWER "${host}" host)
    if(NOT TARGET ${host})
        set(main ${PROJECT_BINARY_DIR}/test_pch/${host}.cpp)
        file(CONFIGURE OUTPUT ${main} CONTENT "int main()\n{\n    return 0;\n}\n")
        add_executable(${host} EXCLUDE_FROM_ALL ${main})
        set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF)
        target_link_libraries(${host} PRIVATE ${host_modules})
        target_include_directories(${host} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
        velmo_apply_defaults(${host})
        # Made with the tests' flags, or GCC would refuse it to them.
        velmo_apply_test_flags(${host})
        target_precompile_headers(${host} PRIVATE ${headers})
    endif()
    target_precompile_headers(${test} REUSE_FROM ${host})
    # What AUTOMOC compiles for a test is nearly always empty (its classes are in the
    # .cpp, whose moc output it includes itself): loading the precompiled header would
    # cost that file seconds, to save nothing.
    get_target_property(binary_dir ${test} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${test}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${test} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# velmo_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT seconds])
# One QtTest executable per class or behaviour group, registered with CTest. Its
# precompiled header is the one shared by the tests of its Qt modules (chosen once the
# whole tree is configured, when every link it will have is known).
function(velmo_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    velmo_apply_defaults(${name})
    velmo_apply_test_flags(${name})
    # A deferred call reads its arguments when it runs: the name goes in as text.
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL velmo_use_test_pch [[${name}]])")
    set_property(GLOBAL APPEND PROPERTY VELMO_TESTS ${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# velmo_add_section_from_lists(<name> LIBS ...)
# An order section above src/app (orders, textile, …, and the brochure's content and
# price screens): one library built from the folder's sources_<area>.cmake lists, each
# appending to
#   SECTION_SOURCES  its files (paths relative to the folder),
#   SECTION_LIBS     what it links beyond the base given here,
#   SECTION_SCENES   the names of its `void name()` functions that register its scenes,
# so that two areas of one folder never edit the same file. The program calls every
# section's registrars at start (registerSectionScenes(), generated in src/).
macro(velmo_add_section_from_lists name)
    cmake_parse_arguments(SECTION_ARG "" "" "LIBS" ${ARGN})
    set(SECTION_SOURCES)
    set(SECTION_LIBS ${SECTION_ARG_LIBS})
    set(SECTION_SCENES)
    file(GLOB section_source_lists ${CMAKE_CURRENT_SOURCE_DIR}/sources_*.cmake)
    list(SORT section_source_lists)
    foreach(section_list ${section_source_lists})
        include(${section_list})
    endforeach()
    # A folder whose areas have no files yet builds nothing.
    if(SECTION_SOURCES)
        velmo_add_library(${name} SOURCES ${SECTION_SOURCES} LIBS ${SECTION_LIBS})
        set_property(GLOBAL APPEND PROPERTY VELMO_SECTION_LIBS ${name})
        set_property(GLOBAL APPEND PROPERTY VELMO_SECTION_SCENES ${SECTION_SCENES})
    endif()
endmacro()

# Test folders whose areas keep their tests in lists of their own (<area>.cmake).
macro(velmo_include_test_lists)
    file(GLOB test_lists ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
    list(SORT test_lists)
    foreach(test_list ${test_lists})
        include(${test_list})
    endforeach()
endmacro()

# A fixture file that several tests list among their sources (EditingFixture.cpp,
# FlowTestFixture.cpp, ...) would be compiled once for each of them. Tests that build it
# with the same flags, include folders and links share one small library of it instead,
# so it is compiled once; a test whose flags differ keeps its own copy. Runs once the
# whole tree is configured (every test and its flags known).
function(velmo_share_test_fixtures)
    get_property(tests GLOBAL PROPERTY VELMO_TESTS)
    set(keys)
    foreach(test ${tests})
        get_target_property(test_dir ${test} SOURCE_DIR)
        get_target_property(sources ${test} SOURCES)
        foreach(source ${sources})
            get_filename_component(file "${source}" NAME)
            if(NOT file MATCHES "\\.cpp$" OR file MATCHES "^tst_")
                continue()
            endif()
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${test_dir}")
            set(flags)
            foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES LINK_LIBRARIES)
                get_target_property(value ${test} ${property})
                list(APPEND flags "${property}=${value}")
            endforeach()
            string(MD5 key "${path};${flags}")
            if(NOT key IN_LIST keys)
                list(APPEND keys ${key})
                set(path_${key} "${path}")
            endif()
            list(APPEND users_${key} ${test})
            list(APPEND source_${key}_${test} "${source}")
        endforeach()
    endforeach()
    foreach(key ${keys})
        list(LENGTH users_${key} count)
        if(count LESS 2)
            continue()
        endif()
        set(path "${path_${key}}")
        get_filename_component(stem "${path}" NAME_WE)
        get_filename_component(folder "${path}" DIRECTORY)
        string(TOLOWER "${stem}" lib)
        set(lib velmo_fixture_${lib})
        set(n 2)
        while(TARGET ${lib})
            string(TOLOWER "velmo_fixture_${stem}_${n}" lib)
            math(EXPR n "${n} + 1")
        endwhile()
        set(header "${folder}/${stem}.h")
        set(files "${path}")
        if(EXISTS "${header}")
            list(APPEND files "${header}")
        endif()
        list(GET users_${key} 0 first)
        add_library(${lib} STATIC EXCLUDE_FROM_ALL ${files})
        foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
            get_target_property(value ${first} ${property})
            if(value)
                set_property(TARGET ${lib} PROPERTY ${property} "${value}")
            endif()
        endforeach()
        get_target_property(links ${first} LINK_LIBRARIES)
        target_link_libraries(${lib} PRIVATE ${links})
        velmo_use_test_pch(${lib})
        foreach(test ${users_${key}})
            get_target_property(test_dir ${test} SOURCE_DIR)
            get_target_property(sources ${test} SOURCES)
            set(kept)
            foreach(source ${sources})
                get_filename_component(absolute "${source}" ABSOLUTE BASE_DIR "${test_dir}")
                if(NOT absolute IN_LIST files)
                    list(APPEND kept "${source}")
                endif()
            endforeach()
            set_property(TARGET ${test} PROPERTY SOURCES ${kept})
            target_link_libraries(${test} PRIVATE ${lib})
        endforeach()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL velmo_share_test_fixtures)
