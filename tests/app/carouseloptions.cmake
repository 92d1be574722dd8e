# The carousel's answers to the screens that tell a tap from a move and fade neighbours.
velmo_add_test(tst_shared_carouseloptions SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shared/tst_carouseloptions.cpp
    LIBS velmo_app TIMEOUT 30)
