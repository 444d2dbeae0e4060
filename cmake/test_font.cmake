# The tests' font, generated at build time (fonts are never stored in the repository):
# tavro_test_font(TARGET PATH) makes PATH with tools/make_test_font.py before TARGET builds.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(tavro_test_font target path)
  set(script ${PROJECT_SOURCE_DIR}/tools/make_test_font.py)
  add_custom_command(OUTPUT ${path}
    COMMAND ${Python3_EXECUTABLE} ${script} ${path}
    DEPENDS ${script}
    COMMENT "Generating the test font ${path}"
    VERBATIM)
  add_custom_target(${target}_font DEPENDS ${path})
  add_dependencies(${target} ${target}_font)
endfunction()
