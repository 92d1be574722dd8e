# The profit account: the priced formats with their net prices and margins, the net
# prices kept for later orders.
list(APPEND SECTION_SOURCES
    profit/ProfitAccountRow.cpp profit/ProfitAccountRow.h
    profit/BrochureProfitAccountViewController.cpp profit/BrochureProfitAccountViewController.h)
