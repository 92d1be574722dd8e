# The configuration section of a brochure order and its selectable tiles, on the sample
# catalogue, with the customer lookup against the back-office peer.
set(configuration_fixture ${CMAKE_CURRENT_SOURCE_DIR}/../editing/EditingFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../editing/EditingFixture.h)
velmo_add_test(tst_brochureconfiguration
    SOURCES configuration/tst_brochureconfiguration.cpp ${configuration_fixture}
    LIBS velmo_brochure_flow velmo_test_session TIMEOUT 60)
velmo_add_test(tst_selectabletiles
    SOURCES configuration/tst_selectabletiles.cpp ${configuration_fixture}
    LIBS velmo_brochure_flow velmo_test_session TIMEOUT 30)
velmo_add_test(tst_brandselectorcell
    SOURCES configuration/tst_brandselectorcell.cpp ${configuration_fixture}
    LIBS velmo_brochure_flow TIMEOUT 30)
# A brochure order configured in the real menu's form and placed from its send screen.
velmo_add_test(tst_configurationorderflow
    SOURCES configuration/tst_configurationorderflow.cpp menu/FlowTestFixture.cpp menu/FlowTestFixture.h
    ${configuration_fixture}
    LIBS velmo_brochure_flow velmo_test_session TIMEOUT 60)
