# The brands-and-products section: its rules without widgets, and the screen offscreen on
# the sample catalogue with its pictures served by the back-office peer.
set(content_screen_fixture ${CMAKE_CURRENT_SOURCE_DIR}/products/ContentScreenFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/products/ContentScreenFixture.h)
velmo_add_test(tst_productlistrules SOURCES products/tst_productlistrules.cpp
    LIBS velmo_brochure_content TIMEOUT 30)
velmo_add_test(tst_productlist SOURCES products/tst_productlist.cpp ${content_screen_fixture}
    LIBS velmo_brochure_content velmo_test_session TIMEOUT 90)
