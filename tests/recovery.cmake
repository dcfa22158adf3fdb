# Crash recovery with the real program in a real X server (Xvfb): a change is
# made with a pointer click, the program is killed with SIGKILL, and the next
# starts must offer the layout back, restore it live or drop it on request.
add_test(NAME recovery
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/recovery/run-recovery.sh
                 $<TARGET_FILE:quorvane> ${CMAKE_CURRENT_BINARY_DIR}/recovery-failures)
set_tests_properties(recovery PROPERTIES
    TIMEOUT 240
    LABELS "smoke;x11;recovery")

# Several windows at once: each keeps a copy of its own, only copies whose
# window is gone are offered, and "Нет" removes only the copy it answers.
add_test(NAME recoverywindows
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/recovery/run-two-windows.sh
                 $<TARGET_FILE:quorvane> ${CMAKE_CURRENT_BINARY_DIR}/recovery-failures)
set_tests_properties(recoverywindows PROPERTIES
    TIMEOUT 240
    LABELS "smoke;x11;recovery")

# Steady editing without a pause, then SIGKILL: the copy holds all but the
# last moment's bunkers; SIGTERM and closing keep the latest change, and
# SIGTERM at the restore question keeps the copy.
add_test(NAME recoverysteady
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/recovery/run-steady-editing.sh
                 $<TARGET_FILE:quorvane> ${CMAKE_CURRENT_BINARY_DIR}/recovery-failures)
set_tests_properties(recoverysteady PROPERTIES
    TIMEOUT 240
    LABELS "smoke;x11;recovery")

# Two windows on one file: the second to save asks before replacing the
# first's work, each answer does what it says, and the window whose file was
# replaced keeps a recovery copy of its layout.
add_test(NAME savingwindows
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/recovery/run-shared-file.sh
                 $<TARGET_FILE:quorvane> ${CMAKE_CURRENT_BINARY_DIR}/recovery-failures
                 $<TARGET_FILE:qv_layout_maker>)
set_tests_properties(savingwindows PROPERTIES
    TIMEOUT 240
    LABELS "smoke;x11;recovery")

# Saving through a chain of links, over a read-only file, and killed in the
# middle of writing a large layout: links kept, the read-only file left as
# it is, and what the killed save left cleaned up by the next save or open.
add_test(NAME savingfiles
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/recovery/run-saving-files.sh
                 $<TARGET_FILE:quorvane> ${CMAKE_CURRENT_BINARY_DIR}/recovery-failures
                 $<TARGET_FILE:qv_layout_maker>)
set_tests_properties(savingfiles PROPERTIES
    TIMEOUT 240
    LABELS "smoke;x11;recovery")
