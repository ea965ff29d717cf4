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

# velorna_add_network_mount_test(NAME [GUI] SOURCES ... LIBS ...)
# A GoogleTest executable run by course/tests/network_mount.sh once over sshfs and once over
# smbnetfs, each on a server of its own on 127.0.0.1: tests NAME_sshfs and NAME_smbnetfs,
# labelled "network_mount", skipped where FUSE or a mount is not to be had. The mounts run one
# at a time, so that the delays they measure are not each other's.
function(velorna_add_network_mount_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set(labels network_mount)
  set(environment "")
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} shell_test_main GTest::gtest)
    list(APPEND labels gui)
    set(environment "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  foreach(kind sshfs smbnetfs)
    add_test(NAME ${name}_${kind}
             COMMAND ${PROJECT_SOURCE_DIR}/course/tests/network_mount.sh ${kind}
                     $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_${kind} PROPERTIES
      LABELS "${labels}" SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK network_mount
      ENVIRONMENT "${environment}")
  endforeach()
endfunction()
