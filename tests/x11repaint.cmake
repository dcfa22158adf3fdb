# Clearing the field while it is scrolled, with a real X server (Xvfb), real
# Ctrl+wheel notches from xdotool and the screen read back from the server.
add_executable(x11_clearrepaint x11/x11_clearrepaint.cpp)
target_link_libraries(x11_clearrepaint PRIVATE qv_test_support_x11)
add_test(NAME x11clearrepaint
         COMMAND xvfb-run -a -s "-screen 0 1280x800x24" $<TARGET_FILE:x11_clearrepaint>)
set_tests_properties(x11clearrepaint PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    TIMEOUT 180
    LABELS "x11")
