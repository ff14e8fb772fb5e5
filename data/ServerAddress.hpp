#pragma once
// Whether a game server address can work. The protocol appends its own
// fixed ports to the address (see adaptationHost), so an address that
// carries a port, a path beyond "/", a query or a fragment, or a scheme
// other than http and https, would make every request go somewhere the
// player did not mean. Such an address is refused as a whole: the command
// line exits, a stored one gives way to the default host.
#include <optional>
#include <string>
#include <string_view>

namespace ServerAddress {

// Nothing when the address can work; otherwise one phrase naming the
// problem ("has a port (:8080); the game server's ports are fixed").
std::optional<std::string> problem(std::string_view address);

}  // namespace ServerAddress
