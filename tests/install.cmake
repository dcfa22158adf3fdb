# cmake --install into a fresh folder: the program, its menu entry, icons and
# the .qvfield file type must land where the desktop looks for them.
add_test(NAME install
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/check-install.sh
                 ${CMAKE_BINARY_DIR} $<TARGET_FILE:quorvane>)
set_tests_properties(install PROPERTIES
    TIMEOUT 120
    LABELS "install")
