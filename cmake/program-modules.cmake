# The shared modules that a program loads only when it needs them (TLS): installed under the
# library folder, found from the program's own folder.
include(GNUInstallDirs)
set(SKORVIK_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/skorvik)
file(RELATIVE_PATH SKORVIK_MODULE_DIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/skorvik)
# Static libraries end up in modules too.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Puts MODULE beside TARGET's binary in the build tree, where the loader looks first.
function(skorvik_module_beside target module)
    add_dependencies(${target} ${module})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${module}>
                $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:${module}>
        VERBATIM)
endfunction()
