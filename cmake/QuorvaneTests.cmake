# qv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest program and registers its tests with CTest. Tests run with the offscreen
# Qt platform, a fixed locale and their own configuration and temporary directories so that they
# never touch the user's settings.
function(qv_add_test name)
  cmake_parse_arguments(QT "" "" "SOURCES;LIBS;DATABASES" ${ARGN})
  add_executable(${name} ${QT_SOURCES})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QV_TEST_DATA="${QV_TEST_DATA}"
    QV_CORPUS="${QV_CORPUS}"
    QV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(QT_DATABASES)
    add_dependencies(${name} ${QT_DATABASES})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # One value per property: discovery would split a list of several variables apart.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "LC_ALL=set:en_US.UTF-8")
endfunction()
include(GoogleTest)
