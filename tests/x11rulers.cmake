# The field's rulers while real wheel notches (xdotool) scroll the field in a
# real X server (Xvfb), read back from the server's screen.
add_executable(x11_rulers x11/x11_rulers.cpp)
target_link_libraries(x11_rulers PRIVATE qv_test_support_x11)
add_test(NAME x11rulers
         COMMAND xvfb-run -a -s "-screen 0 1280x800x24" $<TARGET_FILE:x11_rulers>)
set_tests_properties(x11rulers PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    TIMEOUT 180
    LABELS "x11")
