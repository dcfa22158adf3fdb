# The caption bar's double click, its drag and Alt during a figure's drag
# under a real window manager (Openbox) in a real X server (Xvfb), with real
# pointer and key events from xdotool.
add_executable(x11_captionbar x11/x11_captionbar.cpp)
target_link_libraries(x11_captionbar PRIVATE qv_test_support_ui)
add_test(NAME x11captionbar
         COMMAND xvfb-run -a -s "-screen 0 1280x800x24" $<TARGET_FILE:x11_captionbar>)
set_tests_properties(x11captionbar PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    TIMEOUT 180
    LABELS "x11")
