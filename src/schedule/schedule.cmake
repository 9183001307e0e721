# Department schedules and attendance.
target_sources(tavolin_core PRIVATE
    schedule/ScheduleWeek.cpp schedule/ScheduleWeek.h
    schedule/AttendanceRecords.cpp schedule/AttendanceRecords.h
)
target_sources(tavolin_ui PRIVATE
    schedule/ScheduleParts.cpp schedule/ScheduleParts.h
    schedule/fSchedule.cpp schedule/fSchedule.h
    schedule/fScheduleAttendance.cpp schedule/fScheduleAttendance.h
    schedule/fUser_Attendance_Tracking.cpp schedule/fUser_Attendance_Tracking.h
    schedule/fUser_Attendance_Tracking_New.cpp schedule/fUser_Attendance_Tracking_New.h
)
