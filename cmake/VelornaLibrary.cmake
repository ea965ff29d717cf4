# velorna_public_headers(TARGET)
# The library's public include root is include/ beside its CMakeLists.txt, and nothing else: a
# consumer sees only the headers of the libraries it links. The headers are also listed as the
# target's sources, so that AUTOMOC finds their Q_OBJECT classes.
function(velorna_public_headers target)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  target_sources(${target} PRIVATE ${headers})
endfunction()
