#pragma once

namespace tavolin {

class Connection;

// Requests a connection sent to its database and had answered since it was made, the openings of the
// connection apart (Connection::connectsMade) and pings apart: on a server each is one round trip,
// however many statements it carries (a transaction's start goes with its first statement, the
// commit's mark with the COMMIT). What the tests hold a command's round trips to.
int exchangesMade(const Connection& connection);

}  // namespace tavolin
