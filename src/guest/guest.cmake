# The guest-service logs: mail and packages, lost and found, borrowed items, transportation, the phone book, incident reports, VIP letters, amenity requests.
target_sources(tavolin_core PRIVATE
    guest/GuestLogs.cpp guest/GuestLogs.h
    guest/Transportation.cpp guest/Transportation.h
    guest/Amenity.cpp guest/Amenity.h
)
target_sources(tavolin_ui PRIVATE
    guest/GuestDialog.h
    guest/GuestForm.h
    guest/fMail.cpp guest/fMail.h
    guest/fMail_Dialogs.cpp guest/fMail_Dialogs.h
    guest/fLostFound.cpp guest/fLostFound.h
    guest/fLostFound_New.cpp guest/fLostFound_New.h
    guest/fBorrowed.cpp guest/fBorrowed.h
    guest/fTransportation.cpp guest/fTransportation.h
    guest/fTransportation_New.cpp guest/fTransportation_New.h
    guest/fTransportation_Details.cpp guest/fTransportation_Details.h
    guest/fTransportation_Confirmation.cpp guest/fTransportation_Confirmation.h
    guest/fTransportation_Reports.cpp guest/fTransportation_Reports.h
    guest/fTransportation_Destination.cpp guest/fTransportation_Destination.h
    guest/fTransportation_Destination_New.cpp guest/fTransportation_Destination_New.h
    guest/fPhoneBook.cpp guest/fPhoneBook.h
    guest/fIncidentReport.cpp guest/fIncidentReport.h
    guest/IncidentReportEditor.cpp guest/IncidentReportEditor.h
    guest/IncidentReportSearch.cpp guest/IncidentReportSearch.h
    guest/fVIP.cpp guest/fVIP.h
    guest/fAmenity.cpp guest/fAmenity.h
    guest/fAmenity_New.cpp guest/fAmenity_New.h
)
