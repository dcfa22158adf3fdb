# The real program in a real X server (Xvfb): start it, wait for its main
# window, check its size and close it with a pointer click on its close
# button; it must exit with status 0. Runs without a display of its own.
add_test(NAME smoke
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/smoke/run-smoke.sh
                 $<TARGET_FILE:quorvane> ${CMAKE_CURRENT_BINARY_DIR}/smoke-failures)
set_tests_properties(smoke PROPERTIES
    TIMEOUT 240
    LABELS "smoke;x11")
