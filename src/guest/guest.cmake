# The guest-service logs: mail and packages, lost and found, borrowed items.
target_sources(tavolin_core PRIVATE
    guest/GuestLogs.cpp guest/GuestLogs.h
)
target_sources(tavolin_ui PRIVATE
    guest/GuestDialog.h
    guest/fMail.cpp guest/fMail.h
    guest/fMail_Dialogs.cpp guest/fMail_Dialogs.h
    guest/fLostFound.cpp guest/fLostFound.h
    guest/fLostFound_New.cpp guest/fLostFound_New.h
    guest/fBorrowed.cpp guest/fBorrowed.h
)
