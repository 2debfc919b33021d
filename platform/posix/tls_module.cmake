# TLS on OpenSSL in a module of its own, which the program loads on its first https hop; only
# the module links OpenSSL, and nothing else: no Qt.
find_package(OpenSSL REQUIRED)
add_library(skorvik_tls MODULE openssl_session.cpp tls_module_entry.cpp)
target_include_directories(skorvik_tls PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(skorvik_tls PRIVATE OpenSSL::SSL OpenSSL::Crypto)
# The module exports its one function and nothing of what it links.
set_target_properties(skorvik_tls PROPERTIES PREFIX "" AUTOMOC OFF
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
install(TARGETS skorvik_tls LIBRARY DESTINATION ${SKORVIK_MODULE_DIR})

# Finds the module, beside the program or where it was installed, and opens its sessions.
add_library(skorvik_platform_posix_tls_loader STATIC tls_module.cpp)
target_link_libraries(skorvik_platform_posix_tls_loader PUBLIC skorvik_core_error
                                                        PRIVATE skorvik_platform_posix_module)
target_compile_definitions(skorvik_platform_posix_tls_loader PRIVATE
    SKORVIK_TLS_MODULE="$<TARGET_FILE_NAME:skorvik_tls>"
    SKORVIK_TLS_MODULE_FROM_BINDIR="${SKORVIK_MODULE_DIR_FROM_BINDIR}")
