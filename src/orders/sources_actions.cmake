# What the user does with the listed orders: opens a saved one again in its section,
# sends an unsent one, deletes a draft (on the device, in the cloud or both) and copies a
# sent brochure order into a new draft; what edit and delete take, decided from the row.
list(APPEND SECTION_SOURCES
    actions/SavedOrderRoads.cpp actions/SavedOrderRoads.h
    actions/SavedOrderEditing.cpp actions/SavedOrderEditing.h
    actions/SavedOrderSending.cpp actions/SavedOrderSending.h
    actions/SavedOrderDeletion.cpp actions/SavedOrderDeletion.h
    actions/SentOrderCopy.cpp actions/SentOrderCopy.h)
# The brochure menu that an opened brochure order goes to.
list(APPEND SECTION_LIBS velmo_brochure_flow)
