# The brochure menu and its send screen, offscreen, against the back-office peer with the
# sample catalogue and a real documents folder.
set(flow_menu_fixture menu/FlowTestFixture.cpp menu/FlowTestFixture.h)
set(flow_editing_fixture ../editing/EditingFixture.cpp ../editing/EditingFixture.h)
velmo_add_test(tst_flowmenu SOURCES menu/tst_brochuremenu.cpp ${flow_menu_fixture}
    LIBS velmo_brochure_flow velmo_test_session TIMEOUT 60)
velmo_add_test(tst_flowsend SOURCES menu/tst_brochuresend.cpp ${flow_menu_fixture} ${flow_editing_fixture}
    LIBS velmo_brochure_flow velmo_test_session TIMEOUT 60)
velmo_add_test(tst_flowsendsummary SOURCES menu/tst_brochuresendsummary.cpp ${flow_menu_fixture}
    ${flow_editing_fixture} LIBS velmo_brochure_flow velmo_test_session TIMEOUT 60)
velmo_add_test(tst_flowroad SOURCES menu/tst_brochureflowroad.cpp ${flow_menu_fixture} ${flow_editing_fixture}
    LIBS velmo_brochure_flow velmo_test_session TIMEOUT 60)
# The menu and every registered section in the app's fixed window; alerts as its sheets;
# "Marcas" through the menu with a big brewer's catalogue.
velmo_add_test(tst_flowwindow SOURCES menu/tst_brochurewindow.cpp menu/EveryScene.h ${flow_menu_fixture}
    LIBS velmo_brochure_flow velmo_section_scenes velmo_test_session TIMEOUT 90)
