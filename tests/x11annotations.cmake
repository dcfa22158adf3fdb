# A lane drawn and dragged with real pointer and key events (xdotool) in a
# real X server (Xvfb), read back from the server's screen.
add_executable(x11_annotations x11/x11_annotations.cpp)
target_link_libraries(x11_annotations PRIVATE qv_test_support_x11)
add_test(NAME x11annotations
         COMMAND xvfb-run -a -s "-screen 0 1600x1300x24" $<TARGET_FILE:x11_annotations>)
set_tests_properties(x11annotations PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    TIMEOUT 180
    LABELS "x11")
