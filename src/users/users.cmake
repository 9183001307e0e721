# User administration and the property picker, sign-up requests and their approval, and the user's own profile and house statistics windows.
target_sources(tavolin_ui PRIVATE
    users/fUser_Signup.cpp users/fUser_Signup.h
    users/fUser_Approve.cpp users/fUser_Approve.h
    users/fUser.cpp users/fUser.h
    users/fUser_Properties.cpp users/fUser_Properties.h
    users/UserTabs.cpp users/UserTabs.h
    users/UserFields.cpp users/UserFields.h
    users/UserRecords.cpp users/UserRecords.h
    app/fMyProfile.cpp app/fMyProfile.h
    app/fHotelStatistics.cpp app/fHotelStatistics.h
)
