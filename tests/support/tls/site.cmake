# The TLS tests' nginx (tls-site) as the ctest fixture "tls_site", for the Linux and the Windows
# build alike. Three loopback ports in a row: plain HTTP, https, and https with the refused
# certificates. A second build that runs its suite at the same time needs another first port.
set(SKORVIK_TLS_TEST_PORT 18652 CACHE STRING "First of the three ports the TLS tests' nginx takes")
set(tls_plain_port ${SKORVIK_TLS_TEST_PORT})
math(EXPR tls_port "${SKORVIK_TLS_TEST_PORT} + 1")
math(EXPR tls_stranger_port "${SKORVIK_TLS_TEST_PORT} + 2")
set(tls_run ${CMAKE_CURRENT_BINARY_DIR}/tls-site-run)
set(tls_site ${PROJECT_SOURCE_DIR}/tests/support/tls/tls-site)

add_test(NAME tls_site_start COMMAND ${tls_site} start ${tls_plain_port} ${tls_port} ${tls_stranger_port} ${tls_run})
add_test(NAME tls_site_stop COMMAND ${tls_site} stop ${tls_run})
set_tests_properties(tls_site_start PROPERTIES FIXTURES_SETUP tls_site)
set_tests_properties(tls_site_stop PROPERTIES FIXTURES_CLEANUP tls_site)
