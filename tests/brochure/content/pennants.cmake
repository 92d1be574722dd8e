# The pennant sections of a brochure order, on the sample catalogue.
velmo_add_test(tst_brochurepennants
    SOURCES pennants/tst_brochurepennants.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../flow/menu/FlowTestFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../flow/menu/FlowTestFixture.h
    LIBS velmo_brochure_content velmo_test_session TIMEOUT 90)
