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

function(velmo_apply_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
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
    target_precompile_headers(${name} PRIVATE ${VELMO_PCH_HEADERS})
endfunction()

# velmo_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT seconds])
# One QtTest executable per class or behaviour group, registered with CTest. A test is
# one or two files: a precompiled header of its own would cost more than it saves.
function(velmo_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    velmo_apply_defaults(${name})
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
