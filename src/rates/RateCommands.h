#pragma once

namespace tavolin {

class Tf_Real_Revenue;

// The rate choices of the dashboard's option chooser. Each works on the dashboard's rows as they are
// when it starts, stores each property in a transaction of its own and shows what it did.

// "Download EXPEDIA Rates": SELECTED and ALL PROPERTIES.
void downloadSelectedRates(Tf_Real_Revenue& dashboard);
void downloadAllRates(Tf_Real_Revenue& dashboard);

// "Load Rates from EXCEL": SELECTED and ALL PROPERTIES.
void loadSelectedRates(Tf_Real_Revenue& dashboard);
void loadAllRates(Tf_Real_Revenue& dashboard);

}  // namespace tavolin
