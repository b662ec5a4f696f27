# What ships, from the Windows tree: the ZIP that CPack makes (cpack --preset windows-clang, or the
# workflow preset "package"), and the same tree by cmake --install:
#   trayicon.exe, trayinspect.exe   the program and the tool, their symbols beside them
#   kit/                            the sample driver package, kitinstall.exe with it
#   README.md, CHANGELOG.md, docs/  the documents
#   tests/                          the test bundle: run-tests.cmd and the Windows test programs
#                                   that need nothing of Linux, with a package of their own
if(NOT WIN32)
  return()
endif()

install(TARGETS trayicon trayinspect RUNTIME DESTINATION .)
foreach(target trayicon trayinspect)
  get_target_property(symbols ${target} TQ_SYMBOLS_FILE)
  if(symbols)
    install(FILES ${symbols} DESTINATION .)
  endif()
endforeach()

# The sample package as a driver author meets it: without the add-on variants that only the tests
# load.
install(DIRECTORY ${TQ_KIT_PACKAGE_DIR}/ DESTINATION kit
        PATTERN TQADDONX.DLL EXCLUDE PATTERN TQADDONU.DLL EXCLUDE)

install(FILES README.md CHANGELOG.md DESTINATION .)
install(DIRECTORY docs/ DESTINATION docs)

# The test bundle: the test programs that run on any Windows machine (no X display, no Linux
# program), the helpers they start beside them, the whole built package and the load-recording
# modules as the tests find them in the build tree (kit/package, kit/loadrecord), and
# run-tests.cmd, which runs every program and ends with "N passed, N failed" over their cases.
set(TQ_BUNDLE_TESTS base_win_tests setupdata_win_tests driver_win_tests menu_win_tests
                    frame_win_tests app_win_tests kit_win_tests kit_programs_win_tests
                    kit_utility_win_tests trayinspect_win_tests e2e_tests)
install(TARGETS ${TQ_BUNDLE_TESTS} kitrecordcmd tq_log_writer tq_e2e_menu_probe
        RUNTIME DESTINATION tests LIBRARY DESTINATION tests)
install(DIRECTORY ${TQ_KIT_PACKAGE_DIR}/ DESTINATION tests/kit/package)
install(FILES $<TARGET_FILE:kit_load_record> $<TARGET_FILE:kit_load_use>
        DESTINATION tests/kit/loadrecord)
list(JOIN TQ_BUNDLE_TESTS " " bundle_tests)
configure_file(${CMAKE_CURRENT_LIST_DIR}/run-tests.cmd.in ${CMAKE_BINARY_DIR}/run-tests.cmd
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/run-tests.cmd DESTINATION tests)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME trayicon)
set(CPACK_PACKAGE_VENDOR TOLVA)
set(CPACK_PACKAGE_FILE_NAME trayicon-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# (include(CPack) leaves the source package's name in CPACK_PACKAGE_FILE_NAME.)
set(TQ_PACKAGE_ZIP ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
include(CPack)

# The checks of what ships, in the tree that makes the ZIP (TQ_SHIP_CHECKS, which the
# windows-clang preset sets; label "ship"): the ZIP is made and its test bundle runs under Wine's
# cmd from the unpacked ZIP; the shipped files built once more in another folder are the same bytes.
option(TQ_SHIP_CHECKS "Test the ZIP's bundle under Wine and the shipped files' reproducibility" OFF)
if(TQ_SHIP_CHECKS AND TQ_UNDER_WINE)
  add_test(NAME package COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
  set_tests_properties(package PROPERTIES FIXTURES_SETUP zip LABELS "wine;ship")
  add_test(NAME test_bundle COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-bundle ${TQ_PACKAGE_ZIP})
  set_tests_properties(test_bundle PROPERTIES FIXTURES_REQUIRED zip LABELS "wine;ship" TIMEOUT 1200)
  tq_test_session(test_bundle)
  get_filename_component(preset ${CMAKE_BINARY_DIR} NAME)
  add_test(NAME reproducible COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-reproducible ${preset})
  set_tests_properties(reproducible PROPERTIES LABELS "wine;ship" TIMEOUT 1800
                       ENVIRONMENT SOURCE_DATE_EPOCH=${TQ_SOURCE_DATE_EPOCH})
endif()
