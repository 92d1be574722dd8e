# Helpers that give every test of the app, and the fixtures the tests share, the same
# flags, precompiled headers and layout:
#   velmo_add_test(<name> [PCH <set>] SOURCES ... LIBS ... [TIMEOUT seconds])
#   velmo_add_test_library(<name> [PCH <set>] SOURCES ... LIBS ...)
# A fixture that several tests use is a test library of its folder, compiled once.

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

# QtTest puts each test's build and source folders on its command line (for
# QFINDTESTDATA, which no test uses: they find their data through VELMO_TEST_DATA).
# Absolute folders there keep the compiler cache from sharing a test's objects between
# trees, and would make every test's precompiled header its own: they are left out.
get_target_property(velmo_qttest_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
if(velmo_qttest_definitions)
    list(FILTER velmo_qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${velmo_qttest_definitions}")
endif()

# Precompiled headers: three sets, each built once by a small library of its own and
# reused by the tests and fixtures that name it (PCH <set>, or the folder's VELMO_TEST_PCH).
# QtTest's headers look at the QT_NETWORK_LIB, QT_GUI_LIB and QT_WIDGETS_LIB definitions,
# and GCC refuses a header made under other ones than the file using it has, so a set
# goes with what its tests link:
#   core     QtCore libraries only (platform/foundation, core_base, the catalogue model)
#   session  velmo_session and what builds on it without widgets (QtNetwork and QtGui)
#   screens  velmo_app or an order section (QtNetwork, QtGui and QtWidgets)
# The few tests of other mixes (platform/http, ui, images, location, reachability, the
# brochure model) go without: a set for them cost more to build than it saved. CMake
# compiles the users with -Winvalid-pch, so a set a test cannot use is reported.
# Measured in a cold build on two cores, the three sets take 29 s to build and save
# 440 s of the tests' 1,000 s of compiling.
set(velmo_pch_core_headers
    <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
    <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QUrl>
    <QtCore/QJsonValue> <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonDocument>
    <QtCore/QFile> <QtCore/QDir> <QtCore/QTemporaryDir> <QtCore/QStandardPaths>
    <QtTest/QTest> <QtTest/QSignalSpy>
    <functional> <optional> <memory>)
# What most screen tests include on top, of Qt and of the app.
set(velmo_pch_screen_headers
    <QtCore/QPointer> <QtCore/QTimer> <QtCore/QDebug>
    <QtGui/QColor> <QtGui/QFont> <QtGui/QPainter> <QtGui/QResizeEvent> <QtGui/QMouseEvent>
    <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QToolButton>
    <QtWidgets/QCheckBox> <QtWidgets/QLineEdit> <QtWidgets/QScrollArea>
    <QtWidgets/QBoxLayout> <QtWidgets/QGridLayout>
    <core/base/JSONCoders.h> <model/catalogue/ApplicationInformation.h> <session/AppSingleton.h>
    <platform/ui/AppWindow.h> <platform/ui/Storyboard.h>)

# velmo_add_test_pch(<set> MODULES ... HEADERS ...)
function(velmo_add_test_pch set)
    cmake_parse_arguments(ARG "" "" "MODULES;HEADERS" ${ARGN})
    set(host velmo_test_pch_${set})
    set(source ${PROJECT_BINARY_DIR}/test_pch/${host}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Only here to build the tests' precompiled header.\n")
    add_library(${host} STATIC EXCLUDE_FROM_ALL ${source})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_link_libraries(${host} PRIVATE ${ARG_MODULES})
    target_include_directories(${host} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    velmo_apply_defaults(${host})
    # Made with the tests' flags, or GCC would refuse it to them.
    velmo_apply_test_flags(${host})
    target_precompile_headers(${host} PRIVATE ${ARG_HEADERS})
    # The header is compiled by the compiler itself, never restored by the compiler cache:
    # the cache is shared by every tree of this repository, and a header restored from
    # another tree's entry need not match the headers of this one (a test then meets
    # "redefinition of" a type the header already holds). Made here, it is always made
    # from this tree's headers and remade when one changes; the tests that use it still
    # go through the cache, keyed on this header's contents.
    set_target_properties(${host} PROPERTIES CXX_COMPILER_LAUNCHER "")
endfunction()

if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    velmo_add_test_pch(core MODULES Qt6::Test HEADERS ${velmo_pch_core_headers})
    velmo_add_test_pch(session MODULES Qt6::Test Qt6::Network Qt6::Gui HEADERS ${velmo_pch_core_headers})
    velmo_add_test_pch(screens MODULES Qt6::Test Qt6::Network Qt6::Gui Qt6::Widgets
        HEADERS ${velmo_pch_core_headers} ${velmo_pch_screen_headers})
endif()

# The set of the tests and fixtures of a folder that name none (PCH none: without one).
set(VELMO_TEST_PCH none)

function(velmo_use_test_pch target pch)
    if(pch STREQUAL "")
        set(pch "${VELMO_TEST_PCH}")
    endif()
    if(pch STREQUAL "none" OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM velmo_test_pch_${pch})
    # What AUTOMOC compiles for a test is nearly always empty (its classes are in the
    # .cpp, whose moc output it includes itself): loading the precompiled header would
    # cost that file seconds, to save nothing.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# velmo_add_test_library(<name> [PCH <set>] SOURCES ... LIBS ...)
# A fixture several tests share; tests/ is its include root.
function(velmo_add_test_library name)
    cmake_parse_arguments(ARG "" "PCH" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PUBLIC Qt6::Test ${ARG_LIBS})
    velmo_apply_defaults(${name})
    velmo_apply_test_flags(${name})
    velmo_use_test_pch(${name} "${ARG_PCH}")
endfunction()

# velmo_add_test(<name> [PCH <set>] SOURCES ... [LIBS ...] [TIMEOUT seconds])
# One QtTest executable per class or behaviour group, registered with CTest.
function(velmo_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT;PCH" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    velmo_apply_defaults(${name})
    velmo_apply_test_flags(${name})
    velmo_use_test_pch(${name} "${ARG_PCH}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
