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
# so code includes "session/NetworkManager.h", "platform/foundation/AppPaths.h".
function(velmo_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    velmo_apply_defaults(${name})
    velmo_record_target(${name})
    if(VELMO_UNITY_BUILD)
        set_target_properties(${name} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMO_UNITY_BATCH_SIZE})
    endif()
endfunction()

# Which library owns which file, and what each links: the include check
# (tools/includecheck) reads it to find a file that includes a header of a library its
# own does not link. Every library exports the same include root, so the compiler cannot
# see that; a header with inline code does not even fail to link.
# velmo_record_target(<target>) adds a target of src/ that is not a velmo_add_library.
function(velmo_record_target target)
    set_property(GLOBAL APPEND PROPERTY VELMO_RECORDED_TARGETS ${target})
endfunction()

function(velmo_write_target_map)
    get_property(targets GLOBAL PROPERTY VELMO_RECORDED_TARGETS)
    set(entries "")
    foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        set(files "")
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
            list(APPEND files "\"${source}\"")
        endforeach()
        get_target_property(linked ${target} LINK_LIBRARIES)
        set(links "")
        foreach(library IN LISTS linked)
            if(library IN_LIST targets)
                list(APPEND links "\"${library}\"")
            endif()
        endforeach()
        list(JOIN files ", " files)
        list(JOIN links ", " links)
        list(APPEND entries "    \"${target}\": {\"sources\": [${files}], \"links\": [${links}]}")
    endforeach()
    list(JOIN entries ",\n" entries)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/velmo_targets.json
        CONTENT "{\n  \"root\": \"${PROJECT_SOURCE_DIR}/src\",\n  \"targets\": {\n${entries}\n  }\n}\n"
        @ONLY)
endfunction()
# Written once every folder has added its targets and links.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL velmo_write_target_map)
