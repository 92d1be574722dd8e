# The activation event form, its rows and the sending of the order.
list(APPEND SECTION_SOURCES
    send/ActivationsSendViewController.cpp send/ActivationsSendViewController.h
    send/ActivationSendScenes.cpp
    send/ActivationFormRows.cpp
    send/ActivationCalendarView.cpp send/ActivationCalendarView.h
    send/FormTableViewCell.cpp send/FormTableViewCell.h
    send/TimePickerDialog.cpp send/TimePickerDialog.h)
list(APPEND SECTION_SCENES registerActivationSendScenes)
