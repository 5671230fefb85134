#pragma once
// What the host's clients cost in descriptors, and how many of them the
// limit of open files carries. Each admitted client has its own descriptors
// reserved: its socket (a client of the bridge is handed over to the
// service with its own TCP socket, so it costs the same) and those its
// request may need at once (the file it reads or writes, the folder held
// while it writes, a pipe for its body, a database connection). Whatever
// the clients do, the host then never runs out, and a cap the limit cannot
// carry is refused at start.
#include <cstddef>

namespace zuza::host {

struct DescriptorBudget {
    static constexpr size_t kPerRequest = 8;
    static constexpr size_t kPerClient = 1;
    // The host's own beyond what is open at start: database connections kept
    // for the next query (16 of 3 files), the bridge's pipes and the few
    // clients it relays where one cannot be handed over (8 of 2 each), the
    // control channel's clients, and a margin.
    static constexpr size_t kReserved = 48 + 16 + 16 + 8 + 8;

    // The descriptors this process has open now.
    static size_t openNow();
    // The most clients `limit` descriptors carry, `open` being in use.
    static size_t clientsCarried(size_t limit, size_t open);
    // The descriptors `clients` need, `open` being in use.
    static size_t needed(size_t clients, size_t open);
};

} // namespace zuza::host
