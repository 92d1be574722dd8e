# The waiting veil and the wheel picker, driven with the mouse and the keyboard.
set(veilpicker_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/shared)
velmo_add_test(tst_shared_veilview SOURCES ${veilpicker_test_dir}/tst_veilview.cpp LIBS velmo_app TIMEOUT 30)
velmo_add_test(tst_shared_pickerview SOURCES ${veilpicker_test_dir}/tst_pickerview.cpp LIBS velmo_app TIMEOUT 30)
