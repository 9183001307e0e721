#pragma once

namespace tavolin {

class RateDashboard;

// The rate choices of the dashboard's option chooser. Each works on the dashboard's rows as they are
// when it starts, stores each property in a transaction of its own and shows what it did.

// "Download EXPEDIA Rates": SELECTED and ALL PROPERTIES.
void downloadSelectedRates(RateDashboard& dashboard);
void downloadAllRates(RateDashboard& dashboard);

// "Load Rates from EXCEL": SELECTED and ALL PROPERTIES.
void loadSelectedRates(RateDashboard& dashboard);
void loadAllRates(RateDashboard& dashboard);

}  // namespace tavolin
