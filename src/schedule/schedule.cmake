# Department schedules and attendance.
target_sources(tavolin_core PRIVATE
    schedule/ScheduleWeek.cpp schedule/ScheduleWeek.h
    schedule/AttendanceRecords.cpp schedule/AttendanceRecords.h
    schedule/UserReports.cpp schedule/UserReports.h
)
target_sources(tavolin_ui PRIVATE
    schedule/ScheduleParts.cpp schedule/ScheduleParts.h schedule/ScheduleForm.h
    schedule/fSchedule.cpp schedule/fSchedule.h
    schedule/fScheduleAttendance.cpp schedule/fScheduleAttendance.h
    schedule/fUser_Attendance_Tracking.cpp schedule/fUser_Attendance_Tracking.h
    schedule/fUser_Attendance_Tracking_New.cpp schedule/fUser_Attendance_Tracking_New.h
    schedule/fScheduleBlackOut.cpp schedule/fScheduleBlackOut.h
    schedule/fUser_Schedule_Preferences.cpp schedule/fUser_Schedule_Preferences.h
    schedule/SOPParts.cpp schedule/SOPParts.h
    schedule/fSOP.cpp schedule/fSOP.h
    schedule/fUser_SOP.cpp schedule/fUser_SOP.h
    schedule/fUser_Reports.cpp schedule/fUser_Reports.h
)
