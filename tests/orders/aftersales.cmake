# The sent list's filters and document links, and the claim about a sent order.
foreach(test tst_orderssentfilters tst_claimorder)
    velmo_add_test(${test} SOURCES aftersales/${test}.cpp LIBS velmo_orders_test_fixture TIMEOUT 90)
endforeach()
