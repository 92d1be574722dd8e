# The records of the order lists and of the order sends the REST client makes.
list(APPEND VELMO_CORE_SOURCES
    orders/OrderList.cpp orders/OrderList.h
    orders/SellingSheetOrder.cpp orders/SellingSheetOrder.h
    orders/PromotionOrder.cpp orders/PromotionOrder.h
    orders/ActivationOrder.cpp orders/ActivationOrder.h
    orders/SaveTextileOrder.cpp orders/SaveTextileOrder.h)
