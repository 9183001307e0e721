# The rate shop and the competitive set.
target_sources(tavolin_core PRIVATE
    rates/RateShop.cpp rates/RateShop.h
)
qt_add_resources(tavolin_core "rate_shop_hotels"
    PREFIX "/rates"
    BASE rates
    FILES rates/listed-hotels.tsv
)
target_sources(tavolin_ui PRIVATE
    rates/fRevenue_Expedia.cpp rates/fRevenue_Expedia.h
    rates/fCompSet.cpp rates/fCompSet.h
)
