# The revenue dashboard and the statistics updates.
target_sources(tavolin_core PRIVATE
    revenue/RevenueFigures.cpp revenue/RevenueFigures.h
    revenue/MonitorProfile.cpp revenue/MonitorProfile.h
    revenue/MonitorModel.cpp revenue/MonitorModel.h
    revenue/PropertyDetail.cpp revenue/PropertyDetail.h
    revenue/RevenueTrend.cpp revenue/RevenueTrend.h
)
target_sources(tavolin_ui PRIVATE
    revenue/fMessageBox.cpp revenue/fMessageBox.h
    revenue/fReal_Revenue.cpp revenue/fReal_Revenue.h
    revenue/fReal_Revenue_DayRows.cpp revenue/ClosesOnExit.h
    revenue/fReal_Revenue_Update.cpp revenue/fReal_Revenue_Update.h
    revenue/fReal_Revenue_Update_Single_Day.cpp revenue/fReal_Revenue_Update_Single_Day.h
    revenue/fReal_Revenue_Monitor.cpp revenue/fReal_Revenue_Monitor.h
    revenue/fReal_Revenue_Monitor_Settings.cpp revenue/fReal_Revenue_Monitor_Settings.h
    revenue/fReal_Revenue_PropDetail.cpp revenue/fReal_Revenue_PropDetail.h
    revenue/fReal_Revenue_Notifications.cpp revenue/fReal_Revenue_Notifications.h
    revenue/fRevenue_RateGraph.cpp revenue/fRevenue_RateGraph.h
    revenue/fRevenue_Trend.cpp revenue/fRevenue_Trend.h
    revenue/fProperty_Contact_List.cpp revenue/fProperty_Contact_List.h
)
