# Ctrl+V with a real X server (Xvfb), real key presses from xdotool and the
# clipboard owned by other processes: a small X client that answers as told
# (never, with 200 MB, in pieces, with a fragment as text) and another window
# of the program.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QV_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(qv_clipboard_owner helpers/ClipboardOwnerHelper.cpp)
target_link_libraries(qv_clipboard_owner PRIVATE PkgConfig::QV_XCB)

add_executable(x11_clipboard x11/x11_clipboard.cpp)
target_link_libraries(x11_clipboard PRIVATE qv_test_support_ui)
add_dependencies(x11_clipboard qv_clipboard_owner)
target_compile_definitions(x11_clipboard PRIVATE
    QV_CLIPBOARD_OWNER_HELPER="$<TARGET_FILE:qv_clipboard_owner>")
add_test(NAME x11clipboard
         COMMAND xvfb-run -a -s "-screen 0 1280x800x24" $<TARGET_FILE:x11_clipboard>)
set_tests_properties(x11clipboard PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    TIMEOUT 180
    LABELS "x11")
