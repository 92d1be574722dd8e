# What the user does with the listed orders: opens a saved one again in its section,
# sends an unsent one, deletes a draft (on the device, in the cloud or both) and copies a
# sent brochure order into a new draft.
list(APPEND SECTION_SOURCES
    actions/AllOrdersEdit.cpp
    actions/AllOrdersSend.cpp
    actions/AllOrdersDelete.cpp
    actions/AllOrdersCopy.cpp)
# The brochure menu that an opened brochure order goes to.
list(APPEND SECTION_LIBS velmo_brochure_flow)
