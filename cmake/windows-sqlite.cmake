# SQLite for the Windows build, which Debian ships no mingw SQLite for: cmake/sqlite-amalgamation
# makes the amalgamation once per build tree from Debian's own source package sqlite3 (its
# version lands in sqlite/VERSION), and the cross compiler builds it here as a static library
# with the build's own options: small (-Os, features the program does not use left out), and
# without warnings that are SQLite's to fix.
set(SKORVIK_SQLITE_DIR ${CMAKE_BINARY_DIR}/sqlite)
add_custom_command(
    OUTPUT ${SKORVIK_SQLITE_DIR}/sqlite3.c ${SKORVIK_SQLITE_DIR}/sqlite3.h
           ${SKORVIK_SQLITE_DIR}/VERSION
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/sqlite-amalgamation ${SKORVIK_SQLITE_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/sqlite-amalgamation
    COMMENT "Making SQLite's amalgamation from Debian's source package sqlite3"
    VERBATIM)
enable_language(C)
# Made only for a program that links it, so that a build without one fetches nothing.
add_library(skorvik_sqlite3 STATIC EXCLUDE_FROM_ALL ${SKORVIK_SQLITE_DIR}/sqlite3.c
                                                    ${SKORVIK_SQLITE_DIR}/sqlite3.h)
target_include_directories(skorvik_sqlite3 SYSTEM INTERFACE ${SKORVIK_SQLITE_DIR})
target_compile_options(skorvik_sqlite3 PRIVATE -Os -w)
target_compile_definitions(skorvik_sqlite3 PRIVATE
    SQLITE_DQS=0
    SQLITE_DEFAULT_MEMSTATUS=0
    SQLITE_LIKE_DOESNT_MATCH_BLOBS
    SQLITE_MAX_EXPR_DEPTH=0
    SQLITE_OMIT_DECLTYPE
    SQLITE_OMIT_DEPRECATED
    SQLITE_OMIT_JSON
    SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_OMIT_PROGRESS_CALLBACK
    SQLITE_OMIT_SHARED_CACHE
    SQLITE_USE_ALLOCA
    SQLITE_WIN32_NO_ANSI
)
