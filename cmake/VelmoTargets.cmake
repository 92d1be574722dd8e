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
