# velorna_add_gtest(NAME [GUI] SOURCES ... LIBS ...)
# A GoogleTest executable registered with CTest. GUI tests get a main that creates the
# QApplication and run on the offscreen platform, labelled "gui". A parameterized case is named
# by its suite's name generator only: the printed value of a parameter struct is its raw bytes,
# which differ from build to build.
function(velorna_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} shell_test_main GTest::gtest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS gui)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# velorna_add_test_support(NAME [SOURCES...])
# The test-support library of one library: <folder>/test_support/, headers under
# include/<prefix>/test_support/, namespace <namespace>::test_support. STATIC also where it is
# headers only, so that every one is linked and included alike.
function(velorna_add_test_support name)
  add_library(${name} STATIC ${ARGN})
  velorna_public_headers(${name})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()
