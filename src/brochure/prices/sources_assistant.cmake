# The price assistant: the recommended prices of one format as the price-guidance
# service sent them.
list(APPEND SECTION_SOURCES
    assistant/BrochurePriceAssistantViewController.cpp assistant/BrochurePriceAssistantViewController.h)
