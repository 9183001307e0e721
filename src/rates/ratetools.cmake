# The rate download and the rate loading of the dashboard's option chooser, and their settings window.
target_sources(tavolin_core PRIVATE
    rates/RateTools.cpp rates/RateTools.h
)
target_sources(tavolin_ui PRIVATE
    rates/RateCommands.cpp rates/RateCommands.h
    rates/fRevenue_Load_Rates.cpp rates/fRevenue_Load_Rates.h
)
