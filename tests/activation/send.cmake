# The activation event form: its rows, day, times and address, and the sending of the order.
set(activation_send_fixture ${CMAKE_CURRENT_SOURCE_DIR}/send/ActivationSendFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/send/ActivationSendFixture.h)
velmo_add_test(tst_activationsendform SOURCES send/tst_activationsendform.cpp ${activation_send_fixture}
    LIBS velmo_activation velmo_test_session TIMEOUT 60)
target_include_directories(tst_activationsendform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
velmo_add_test(tst_activationsending SOURCES send/tst_activationsending.cpp ${activation_send_fixture}
    LIBS velmo_activation velmo_test_session TIMEOUT 60)
target_include_directories(tst_activationsending PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
