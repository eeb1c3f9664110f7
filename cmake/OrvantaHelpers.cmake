# orvanta_existing_targets(OUT NAME ...): the names that are targets, in their order.
function(orvanta_existing_targets out)
  set(existing "")
  foreach(name ${ARGN})
    if(TARGET ${name})
      list(APPEND existing ${name})
    endif()
  endforeach()
  set(${out} ${existing} PARENT_SCOPE)
endfunction()

# orvanta_library(NAME DIR [DEPS ...] [PRIVATE_DEPS ...] [EXCLUDE file ...])
# A static library made of every .cpp below DIR, less the EXCLUDE files (relative to DIR; a
# program's entry point, for instance). Libraries whose objects register themselves during
# static initialisation must reach executables whole: orvanta_link() does that.
function(orvanta_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  # A library folder whose first sources have not landed yet makes no target.
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  # Our own libraries whose first sources have not landed yet are left out until they have.
  orvanta_existing_targets(deps ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC ${deps} PRIVATE ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVANTA_LIBRARIES ${name})
endfunction()

# orvanta_link(TARGET LIB ...): link our own libraries whole, so that self-registering objects
# (wake-up holders, image readers, attribute factories) are never dropped by the linker.
# A library named here usually also arrives plainly as the dependency of another one (Core through
# BitmapAndTexLIB, Win32 through Core); CMake refuses one library linked both ways, so the
# override makes every occurrence of it whole. The libraries are linked highest layer first, so
# that every dependency already follows its user and CMake never repeats an archive (a whole
# archive given twice defines everything twice).
function(orvanta_link target)
  orvanta_existing_targets(libs ${ARGN})
  get_property(layers GLOBAL PROPERTY ORVANTA_LIBRARIES)
  list(REVERSE layers)
  set(ordered "")
  foreach(lib ${layers})
    if(lib IN_LIST libs)
      list(APPEND ordered ${lib})
    endif()
  endforeach()
  foreach(lib ${libs})
    if(NOT lib IN_LIST ordered)
      list(APPEND ordered ${lib})
    endif()
  endforeach()
  foreach(lib ${ordered})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()

# orvanta_test(NAME FOLDER LIBS...): one GoogleTest executable of every .cpp in tests/FOLDER,
# plus the shared fixture writers of tests/support. Its tests are discovered one by one, less those
# that match ORVANTA_TESTS_RUN_AS_GROUPS (gtest filter patterns joined by ':'), which the caller
# registers where they really run. Parameterised tests keep gtest's own names: CMake would put
# the printed parameter into the name, a dump of its bytes for a plain struct.
function(orvanta_test name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  orvanta_link(${name} ${ARGN})
  if(TARGET test_support)
    target_link_libraries(${name} PRIVATE test_support)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set(filter "")
  if(ORVANTA_TESTS_RUN_AS_GROUPS)
    set(filter TEST_FILTER "-${ORVANTA_TESTS_RUN_AS_GROUPS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES ${filter}
    PROPERTIES ENVIRONMENT "ORVANTA_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp"
    ENVIRONMENT_MODIFICATION "ORVANTA_NO_MESSAGEBOX=set:1")
endfunction()
