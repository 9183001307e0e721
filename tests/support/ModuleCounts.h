#pragma once
// What the data module's three connections have done so far, summed: a test takes the figures before
// and after a step to say what the step cost (statements, exchanges with the server, connects).
#include "data/Connection.h"
#include "data/DataModule.h"

namespace tavolin::test {

template <class Of>
int acrossModule(Of of) {
    return of(*DM->HotelConnection) + of(*DM->TavolinConnection) + of(*DM->RealConnection);
}
inline int statementsRun() {
    return acrossModule([](const Connection& c) { return c.statementsRun(); });
}
inline int exchangesMade() {
    return acrossModule([](const Connection& c) { return c.exchangesMade(); });
}
inline int connectsMade() {
    return acrossModule([](const Connection& c) { return c.connectsMade(); });
}

}  // namespace tavolin::test
