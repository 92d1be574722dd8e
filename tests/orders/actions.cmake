# What the user does with the listed orders: edit, send, delete and copy, offscreen
# against the back-office peer with real order files.
foreach(test tst_ordersedit tst_orderssend tst_ordersdelete tst_orderscopy)
    velmo_add_test(${test} SOURCES actions/${test}.cpp LIBS velmo_orders_test_fixture TIMEOUT 120)
    target_compile_definitions(${test} PRIVATE VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
endforeach()
# A complete brochure order, made as the brochure tests make one.
target_sources(tst_ordersedit PRIVATE ${PROJECT_SOURCE_DIR}/tests/brochure/editing/EditingFixture.cpp
    ${PROJECT_SOURCE_DIR}/tests/brochure/editing/EditingFixture.h)
