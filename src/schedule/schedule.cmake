# Department schedules and attendance.
target_sources(tavolin_core PRIVATE
    schedule/ScheduleWeek.cpp schedule/ScheduleWeek.h
)
target_sources(tavolin_ui PRIVATE
    schedule/ScheduleParts.cpp schedule/ScheduleParts.h
    schedule/fSchedule.cpp schedule/fSchedule.h
    schedule/fScheduleAttendance.cpp schedule/fScheduleAttendance.h
)
