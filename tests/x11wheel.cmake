# The wheel with a real X server (Xvfb) and real wheel clicks from xdotool.
add_executable(x11_wheel x11/x11_wheel.cpp)
target_link_libraries(x11_wheel PRIVATE qv_test_support_x11)
add_test(NAME x11wheel
         COMMAND xvfb-run -a -s "-screen 0 1280x800x24" $<TARGET_FILE:x11_wheel>)
set_tests_properties(x11wheel PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    TIMEOUT 120
    LABELS "x11")
