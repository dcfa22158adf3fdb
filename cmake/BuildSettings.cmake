# Every configured text of the program lives here. Override any of them at
# configure time, e.g. cmake -DQV_UPDATE_SERVER=https://updates.example.org ..

set(QV_PRODUCT_TITLE "Quorvane" CACHE STRING "Application title (taskbar, caption label)")
set(QV_PRODUCT_NAME_FIRST "Quor" CACHE STRING "About window: first part of the product name")
set(QV_PRODUCT_NAME_REST "vane" CACHE STRING "About window: rest of the product name")
set(QV_AUTHOR_NAME "Velmark Software" CACHE STRING "About window: author")
set(QV_SUPPORT_CONTACT "support@velmark.example" CACHE STRING "About window: support contact")
set(QV_TESTERS "Игорь Лесной;Марина Котова;Павел Демин;Ольга Зуева;Denis Harlow;Антон Рябов;Светлана Юрова;Kirill Mets"
    CACHE STRING "About window: the eight testers, separated by ';'")
set(QV_AUTHOR_URL "https://velmark.example/" CACHE STRING "Author's page, opened from the about window")
set(QV_MAKER_URL "https://velmark.example/shop/" CACHE STRING "Maker's site, opened from the banner")
set(QV_MAKER_MARK_TEXT "www.velmark.example" CACHE STRING "Web address written on the maker's mark strip")
set(QV_SETTINGS_ORGANISATION "Velmark" CACHE STRING "Settings store: organisation name")
set(QV_SETTINGS_APPLICATION "Quorvane" CACHE STRING "Settings store: application name")
set(QV_UPDATE_SERVER "http://updates.velmark.example" CACHE STRING "Update server (scheme and host, no path)")
set(QV_PROBE_URL "http://www.google.com/robots.txt" CACHE STRING "Connectivity probe page")
set(QV_UPDATE_PUBLIC_KEY "2DGJlVzkeag2nWZUAsWAxEH95j2SqSK4wJILVOA+PMg=" CACHE STRING "Base64 Ed25519 public key that signs update archives")

# The program's version text: four dot-separated numbers, each of which the
# program reads back as a 16-bit number to compare versions. A component that
# does not fit would show in the window labels yet compare as 0.0.0.0, so
# such a version is refused here rather than shipped.
function(qv_version_text out)
    if(NOT PROJECT_VERSION)
        set(${out} "" PARENT_SCOPE)
        return()
    endif()
    set(components "")
    foreach(part IN ITEMS MAJOR MINOR PATCH TWEAK)
        set(value "${PROJECT_VERSION_${part}}")
        # An absent component of a shorter project version counts as 0.
        if(value STREQUAL "")
            set(value 0)
        endif()
        string(REGEX REPLACE "^0+([0-9])" "\\1" value "${value}")
        string(LENGTH "${value}" digits)
        if(digits GREATER 5 OR value GREATER 65535)
            message(FATAL_ERROR
                "Project version ${PROJECT_VERSION}: the ${part} component is ${value}, but "
                "every component of the program's version must be at most 65535.")
        endif()
        list(APPEND components "${value}")
    endforeach()
    list(JOIN components "." text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

qv_version_text(QV_VERSION_TEXT)

set(QV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${QV_GENERATED_DIR}/BuildSettings.h @ONLY)
