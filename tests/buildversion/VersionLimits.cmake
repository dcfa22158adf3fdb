# Run with cmake -P; QV_SOURCE_DIR is the program's source folder and
# QV_WORK_DIR a scratch folder. Each case is "<project version>=<expected
# version text>", where "refused" means the configure step must fail with the
# version's message, and "none" a project without a version.
set(cases
    "1.2.3.4=1.2.3.4"
    "2.5=2.5.0.0"
    "none="
    "65535.65535.65535.65535=65535.65535.65535.65535"
    "1.0.0.65536=refused"
    "70000.1=refused"
    "1.2.99999999999=refused")

set(failures "")
set(number 0)
foreach(case IN LISTS cases)
    math(EXPR number "${number} + 1")
    string(FIND "${case}" "=" split)
    string(SUBSTRING "${case}" 0 ${split} version)
    math(EXPR split "${split} + 1")
    string(SUBSTRING "${case}" ${split} -1 expected)

    set(dir "${QV_WORK_DIR}/case${number}")
    file(REMOVE_RECURSE "${dir}")
    if(version STREQUAL "none")
        set(versionArgument "")
    else()
        set(versionArgument "VERSION ${version}")
    endif()
    file(WRITE "${dir}/src/CMakeLists.txt"
         "cmake_minimum_required(VERSION 3.25)\n"
         "project(VersionProbe ${versionArgument} LANGUAGES NONE)\n"
         "include(\"${QV_SOURCE_DIR}/cmake/BuildSettings.cmake\")\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${dir}/src" -B "${dir}/build"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)

    if(expected STREQUAL "refused")
        if(result EQUAL 0)
            list(APPEND failures "${version}: configured, should have been refused")
        elseif(NOT errors MATCHES "must be at most 65535")
            list(APPEND failures "${version}: failed without the version's message:\n${errors}")
        endif()
    elseif(NOT result EQUAL 0)
        list(APPEND failures "${version}: refused, should have configured:\n${errors}")
    else()
        file(READ "${dir}/build/generated/BuildSettings.h" header)
        if(NOT header MATCHES "kVersionText\\[\\] = \"${expected}\";")
            list(APPEND failures "${version}: version text is not \"${expected}\"")
        endif()
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n" report)
    message(FATAL_ERROR "${report}")
endif()
list(LENGTH cases count)
message(STATUS "${count} versions configured as expected")
