# The style step of a brochure order, on the sample catalogue with the pictures served
# by the back-office peer.
set(content_flow_fixture ${CMAKE_CURRENT_SOURCE_DIR}/../flow/menu/FlowTestFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../flow/menu/FlowTestFixture.h)
velmo_add_test(tst_brochurestyleselector
    SOURCES style/tst_brochurestyleselector.cpp ${content_flow_fixture}
    LIBS velmo_brochure_content velmo_test_session TIMEOUT 90)
# The style and pennant steps inside the real menu, with the send screen.
velmo_add_test(tst_stylestepinmenu
    SOURCES style/tst_stylestepinmenu.cpp ${content_flow_fixture}
    LIBS velmo_brochure_content velmo_test_session TIMEOUT 90)
