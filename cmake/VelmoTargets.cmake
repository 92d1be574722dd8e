# Helpers that give every library of the app the same flags and layout, so each folder's
# CMakeLists.txt only lists its files and links:
#   velmo_add_library(<name> SOURCES ... LIBS ...)
# (The tests' helpers are in VelmoTests.cmake.)

function(velmo_apply_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Libraries compile in batches of files (unity builds): a batch parses the Qt headers once
# and generates each inline and template function it shares (lists of records, the JSON
# coding) once, instead of once per file. Files of one library must therefore not define
# two file-local helpers of the same name.
# Measured (cold build of every library, no compiler cache, two cores): the libraries'
# files took 388 s to compile in 57 batches, against 1,360 s one by one; the whole
# velmo-pedidos build 434 s of CPU against 1,171 s.
option(VELMO_UNITY_BUILD "Compile each library in batches of files" ON)
set(VELMO_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a library's unity build")

# The libraries have no precompiled headers: with the batches, three sets shared by the
# libraries (QtCore, widgets, order sections) saved 9 s of those 388 s (2 %), building
# them included, in the same measurement.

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
endfunction()
