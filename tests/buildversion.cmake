# The configure step keeps the program's version within what the program can
# compare: a small project that uses cmake/BuildSettings.cmake is configured
# with good and bad versions (no compiler involved).
add_test(NAME buildversion
         COMMAND ${CMAKE_COMMAND}
                 -DQV_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DQV_WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/buildversion
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/buildversion/VersionLimits.cmake)
set_tests_properties(buildversion PROPERTIES TIMEOUT 120)
