# Tests of the Windows cross build. GoogleTest comes from Debian's sources, built for the
# target; each test program is one ctest test that runs all its cases in one Wine process,
# inside the wine fixture (display, prefix, persistent wineserver) and any FIXTURES named beside it.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(SKORVIK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
add_subdirectory(${SKORVIK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own sources draw warnings from GCC 12 that are not ours to fix.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

add_test(NAME wine_start COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-fixture start ${SKORVIK_WINE_DIR})
add_test(NAME wine_stop COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-fixture stop ${SKORVIK_WINE_DIR})
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# Core test folders are shared with the Linux build; a test there that links a Qt piece is for
# that build only.
function(skorvik_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;FIXTURES;PROPERTIES" ${ARGN})
    foreach(lib IN LISTS T_LIBS)
        if(lib MATCHES "^(Qt6::|skorvik_platform_qt|skorvik_gui_qt)")
            return()
        endif()
    endforeach()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    list(PREPEND T_FIXTURES wine)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}" TIMEOUT 300
                                            ${T_PROPERTIES})
endfunction()
